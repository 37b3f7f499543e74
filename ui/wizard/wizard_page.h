// The common base of the wizard's pages: a panel-coloured child dialog built from its template, with the
// hooks the wizard asks. Enter inside a page does nothing; Escape there is the wizard's Escape.
#pragma once

#include <QColor>

#include "dialog.h"

class WizardDialog;

class WizardPage : public platform::Dialog {
public:
    // Every page's title, "Step n of 3: ...".
    static constexpr int kHeadingId = 1049;

    // template_id names one of the page templates (136, 137, 138).
    explicit WizardPage(int template_id);
    ~WizardPage() override;

    // The number AddPage gave the page (at first its template's): its identity for OnBack/OnNext.
    int template_id() const { return template_id_; }
    // The wizard that created the window; null before the first display.
    WizardDialog* wizard() const { return wizard_; }
    // The page window exists.
    bool is_created() const { return is_created_ && HasWindow(); }
    // The page is the one shown.
    bool is_active() const { return is_active_ && is_created(); }

    // Hooks, with their default answers.
    virtual bool OnPageCreated() { return true; }  // false aborts the switch
    virtual void OnPageDestroying() {}
    virtual bool OnDeactivate() { return true; }  // false keeps the page shown
    virtual void OnActivate() {}
    virtual bool OnCancelRequest() { return true; }  // false keeps the wizard open
    virtual int OnBack() { return 0; }  // -1 stay, 0 previous page, or a template number
    virtual int OnNext() { return 0; }  // -1 stay, 0 next page, or a template number
    virtual bool OnFinish() { return true; }  // false keeps the wizard open
    // Escape pressed while the page is shown; true when the page took it for itself, false lets
    // the wizard cancel.
    virtual bool OnEscapeKey() { return false; }
    // The control that has the focus once the page is shown; the default is the first one Tab
    // reaches on the page, null when none takes the focus.
    virtual QWidget* MainControl() const;

protected:
    void OnOK() override {}
    void OnCancel() override {}
    void OnEscape() override;
    // List views become CellListCtrl and editable combo boxes CHistoryCombo.
    QWidget* CreateControl(const platform::ControlTemplate& control, QWidget* parent) override;
    // The colour of a text field's background: white panels with black text in a light desktop
    // palette, a dark panel with light text in a dark one.
    QColor BackgroundColor() const override;

private:
    friend class WizardDialog;
    int template_id_;
    WizardDialog* wizard_ = nullptr;
    bool is_created_ = false;
    bool is_active_ = false;
};
