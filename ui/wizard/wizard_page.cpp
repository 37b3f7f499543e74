/*
 * Builds a wizard page from its template as a child dialog and passes Escape on to its wizard. It
 * picks the page's first focusable control, and it swaps list views and editable combos for the
 * program's own control classes.
 */
#include "wizard_page.h"

#include <QApplication>
#include <QPalette>

#include "cell_list_ctrl.h"
#include "dialog_templates.h"
#include "history_combo.h"
#include "wizard_dialog.h"

WizardPage::WizardPage(int template_id) : Dialog(dialog_template(template_id)), template_id_(template_id) {}

WizardPage::~WizardPage() { DestroyWindow(); }

// wizard_ is null until ActivatePage first creates the page, so Escape does nothing before then.
void WizardPage::OnEscape() {
    if (wizard_) wizard_->Escape();
}

QWidget* WizardPage::MainControl() const {
    QWidget* page = Window();
    if (!page) return nullptr;
    // The focus chain runs in tab order through the whole window; the page's part starts after it.
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page; widget = widget->nextInFocusChain()) {
        // A control counts only if it is inside the page, enabled, visible within the page and
        // reachable by Tab.
        if (page->isAncestorOf(widget) && widget->isEnabled() && widget->isVisibleTo(page) && (widget->focusPolicy() & Qt::TabFocus))
            return widget;
    }
    return nullptr;
}

QColor WizardPage::BackgroundColor() const { return QApplication::palette().color(QPalette::Base); }

QWidget* WizardPage::CreateControl(const platform::ControlTemplate& control, QWidget* parent) {
    // The parent owns every control.
    switch (control.kind) {
        case platform::ControlKind::ListView:
            return new CellListCtrl(parent);
        case platform::ControlKind::EditCombo:
            return new CHistoryCombo(parent);
        default:
            return Dialog::CreateControl(control, parent);
    }
}
