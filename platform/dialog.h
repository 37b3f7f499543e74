// A dialog built from a template: modal windows and modeless child pages, controls found by
// their numbers. The Dialog object outlives its window: the window exists from Create or DoModal
// until DestroyWindow (or the end of DoModal), as with a window handle.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "dialog_template.h"

namespace platform {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class DialogWindow;

class Dialog {
public:
    // The template must outlive the dialog (templates are static data).
    explicit Dialog(const DialogTemplate& tmpl);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    int TemplateId() const { return template_.id; }
    const DialogTemplate& Template() const { return template_; }

    // Creates the window modal over owner (may be null), runs it until EndDialog and destroys
    // it. Returns the value given to EndDialog.
    int DoModal(QWidget* owner = nullptr);
    // Ends a modal run with result; for a child window it only hides it.
    void EndDialog(int result);

    // Creates the window as a hidden, disabled child of parent (a child template) or as a hidden
    // modeless window. Answers false when the window exists already or OnInitDialog answers false
    // (the window is then destroyed again).
    bool Create(QWidget* parent);
    // Calls OnDestroy, then destroys the window and its controls. Does nothing without a window.
    void DestroyWindow();
    bool HasWindow() const { return window_ != nullptr; }
    // The window, or null when it does not exist.
    QWidget* Window() const;

    // The control with this number, or null (no window, or no such control).
    QWidget* GetDlgItem(int id) const;
    template <class T>
    T* Control(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    void EnableControl(int id, bool enable);
    void ShowControl(int id, bool show);
    bool IsControlEnabled(int id) const;
    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;

    // Dialog units of this dialog's font to pixels.
    QRect MapDialogRect(const QRect& units) const;
    // The desktop's font at the size the user chose for it.
    QFont DialogFont() const;
    // The template's size in pixels: the window's size when it is made, and the smallest it
    // can be made.
    QSize TemplateSize() const;
    // The narrowest the window can be made, in pixels: the template's width unless it allows less.
    int NarrowestWidth() const;
    // The smallest height at which the controls fit in a window this wide: the template's height,
    // and more where a narrow window wraps its rows.
    int HeightForWidth(int width) const;

protected:
    // After the controls exist; false destroys the window again (Create answers false).
    virtual bool OnInitDialog() { return true; }
    // Just before the window is destroyed, also when it is deleted from outside.
    virtual void OnDestroy() {}
    // A button was clicked (its control number). Default: IDOK -> OnOK, IDCANCEL -> OnCancel.
    virtual void OnCommand(int id);
    // Enter with no other default action; default ends a modal run with IDOK.
    virtual void OnOK() { EndDialog(IDOK); }
    // The close box and the IDCANCEL button; default ends a modal run with IDCANCEL.
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // Escape pressed in the window or in one of its controls that did not take it; default OnCancel.
    virtual void OnEscape() { OnCancel(); }
    // Makes the widget for one template entry, parented to parent. The default makes Qt's
    // standard widget for the kind; override to put a kit control in place of a standard one.
    virtual QWidget* CreateControl(const ControlTemplate& control, QWidget* parent);
    // A template text as shown: translated into the desktop's language where there is a translation.
    QString ShownText(const QString& text) const;
    // Background colour of the window; an invalid colour keeps the platform's. Texts on it take
    // the palette's colour for text on a text field's background.
    virtual QColor BackgroundColor() const { return {}; }
    // After the window's size changed and its controls followed it.
    virtual void OnSize() {}

private:
    friend class DialogWindow;
    // A control's place at the template's size and how it follows a larger window.
    struct Placement {
        const ControlTemplate* control;
        QPointer<QWidget> widget;
        QRect base;
        Anchor anchor;
        int row = -1;  // the wrapping row it belongs to, or -1
        int part = 0;  // its part of that row
    };
    // Where a control stands in a window narrower than its template, before its anchors apply.
    struct Flow {
        QPoint shift;
        bool across = true;  // follows the window's width by its anchor
        bool down = true;    // follows the window's height by its anchor
    };
    struct Arrangement {
        std::vector<Flow> flows;  // one for each placement
        int added_height = 0;
    };

    bool BuildWindow(QWidget* parent, bool modal);
    void BuildControls();
    void AlignRowsAndLabels();
    void LayOut(const QSize& size);
    void AssignRows();
    Arrangement Arrange(int width) const;
    // Lays out one wrapping row's parts in lines no wider than `limit`; answers the lines added.
    int WrapRow(int row, int limit, int shift_down, std::vector<Flow>& flows) const;
    void WindowGone();

    const DialogTemplate& template_;
    // Owned here; released without deleting when Qt's parent tree deletes the window first.
    std::unique_ptr<DialogWindow> window_;
    std::map<int, QPointer<QWidget>> controls_;
    std::vector<Placement> placements_;  // in template order
    int result_ = IDCANCEL;
};

}  // namespace platform
