// The About box (template 140).
#pragma once

#include "dialog.h"

class AboutDialog : public platform::Dialog {
public:
    AboutDialog();
};
