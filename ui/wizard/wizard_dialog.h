// The wizard window (template 131): an ordered list of pages shown one at a time in the area of
// control 1010, with "About", "< Back", "Next >", "Cancel" and "Finish" below. The user may
// resize and maximise it; its size is kept in the profile (section "Window") for the next start.
// On a screen too small for the template (a large font, a scaled screen) the window fits the
// screen, the pages grow narrower (their rows wrap) and the page area scrolls down.
#pragma once

#include <QPointer>
#include <QScrollArea>

#include <vector>

#include "dialog.h"
#include "wizard_page.h"

class WizardDialog : public platform::Dialog {
public:
    static constexpr int kPlaceholderId = 1010;
    static constexpr int kAboutId = 12326;
    static constexpr int kBackId = 12323;
    static constexpr int kNextId = 12324;
    static constexpr int kFinishId = 12325;
    static constexpr int kCancelId = platform::IDCANCEL;

    WizardDialog();
    // Destroys the window (which asks the pages as below) if it still exists.
    ~WizardDialog() override;

    // Appends page (not owned; it must outlive the wizard's window) and sets its template number.
    void AddPage(WizardPage& page, int template_id);
    WizardPage* PageAt(int position) const;
    WizardPage* PageById(int template_id) const;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The shown page, or null.
    WizardPage* ActivePage() const;

    bool ActivatePage(WizardPage& page);
    bool DeactivateCurrent();
    bool StartAtFirstPage();

    // Enable or disable a button; nothing happens without the window. Safe from any thread.
    void EnableBack(bool enable);
    void EnableNext(bool enable);
    void EnableFinish(bool enable);

    // The buttons' actions, as when they are clicked.
    void Back();
    void Next();
    void Finish();
    void Cancel();
    void About();
    // Escape anywhere in the window: the shown page may take it (OnEscapeKey), otherwise Cancel.
    void Escape();

    // The largest size the window may take on its screen, its frame left aside.
    QSize LargestSize() const;

    // 0 until the window starts, then kPlaceholderId.
    int placeholder_id() const { return placeholder_id_; }

protected:
    bool OnInitDialog() override;
    // Every created page, in list order: OnDeactivate; when it agrees, OnPageDestroying and the
    // page's window is destroyed.
    void OnDestroy() override;
    void OnCommand(int id) override;
    // Enter with the focus on no button does nothing; the close box runs Cancel.
    void OnOK() override {}
    void OnCancel() override { Cancel(); }
    void OnEscape() override { Escape(); }
    // Every created page fills the page area.
    void OnSize() override;

private:
    void EnableButton(int id, bool enable);
    QRect PageArea() const;
    // The size the page takes in the page area as it is now.
    QSize PageSize(const WizardPage& page) const;
    // Makes the scrolled area that holds the pages, over control 1010.
    void CreatePageHolder();
    // Scrolls the page area to the page's control that is or holds `widget`.
    void BringIntoSight(const QWidget* widget) const;
    // Fits the window's smallest size to the screen it is on.
    void FitScreen();
    void RestoreSize();
    void SaveSize() const;

    std::vector<WizardPage*> pages_;
    QPointer<QScrollArea> page_scroll_;  // a control of the window
    int placeholder_id_ = 0;
};
