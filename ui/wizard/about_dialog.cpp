/*
 * Builds the About box from dialog template 140, with no behaviour of its own.
 */
#include "about_dialog.h"

#include "dialog_templates.h"

AboutDialog::AboutDialog() : Dialog(dialog_template(140)) {}
