#include "wizard_dialog.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "about_dialog.h"
#include "dialog_templates.h"
#include "profile.h"
#include "ui_thread.h"

namespace {

const QString kWindowSection = QStringLiteral("Window");
const QString kWidthKey = QStringLiteral("Width");
const QString kHeightKey = QStringLiteral("Height");
const QString kMaximizedKey = QStringLiteral("Maximized");

}  // namespace

WizardDialog::WizardDialog() : Dialog(dialog_template(131)) {}

WizardDialog::~WizardDialog() { DestroyWindow(); }

void WizardDialog::AddPage(WizardPage& page, int template_id) {
    page.template_id_ = template_id;
    pages_.push_back(&page);
}

WizardPage* WizardDialog::PageAt(int position) const {
    if (position < 0 || position >= PageCount()) return nullptr;
    return pages_[static_cast<size_t>(position)];
}

WizardPage* WizardDialog::PageById(int template_id) const {
    const auto found = std::find_if(pages_.begin(), pages_.end(),
                                    [template_id](const WizardPage* page) { return page->template_id() == template_id; });
    return found == pages_.end() ? nullptr : *found;
}

WizardPage* WizardDialog::ActivePage() const {
    const auto found = std::find_if(pages_.begin(), pages_.end(), [](const WizardPage* page) { return page->is_active(); });
    return found == pages_.end() ? nullptr : *found;
}

bool WizardDialog::ActivatePage(WizardPage& page) {
    if (!HasWindow()) return false;
    if (!page.is_created()) {
        // The page may reach the wizard from its own set-up already.
        page.wizard_ = this;
        if (!page.Create(page_scroll_ ? page_scroll_->widget() : Window())) return false;
        page.is_created_ = true;
        if (!page.OnPageCreated()) return false;
    }
    if (!DeactivateCurrent()) return false;
    QWidget* window = page.Window();
    window->setEnabled(true);
    window->show();
    window->repaint();
    page.is_active_ = true;
    OnSize();
    page.OnActivate();
    // Each page comes up at its top, whatever the one before was scrolled to.
    if (page_scroll_) page_scroll_->ensureVisible(0, 0, 0, 0);
    // The focus of the page just hidden would fall to the next button of the wizard (About).
    // An inactive window moves the focus only once it is active again: the page shows its main
    // control now.
    if (QWidget* main = page.MainControl()) {
        main->setFocus(Qt::OtherFocusReason);
        BringIntoSight(main);
    }
    return true;
}

bool WizardDialog::DeactivateCurrent() {
    WizardPage* current = ActivePage();
    if (!current) return true;
    if (!current->OnDeactivate()) return false;
    current->Window()->hide();
    current->is_active_ = false;
    return true;
}

bool WizardDialog::StartAtFirstPage() {
    if (!DeactivateCurrent()) return false;
    EnableBack(false);
    const bool several = pages_.size() > 1;
    EnableFinish(!several);
    EnableNext(several);
    return !pages_.empty() && ActivatePage(*pages_.front());
}

void WizardDialog::EnableBack(bool enable) { EnableButton(kBackId, enable); }

void WizardDialog::EnableNext(bool enable) { EnableButton(kNextId, enable); }

void WizardDialog::EnableFinish(bool enable) { EnableButton(kFinishId, enable); }

void WizardDialog::EnableButton(int id, bool enable) {
    // The batch worker enables buttons from its own thread.
    platform::RunOnUiThread([this, id, enable] { EnableControl(id, enable); });
}

void WizardDialog::Back() {
    WizardPage* current = ActivePage();
    if (!current) return;
    const int answer = current->OnBack();
    WizardPage* target = nullptr;
    if (answer == 0) {
        const auto position = std::find(pages_.begin(), pages_.end(), current);
        if (position != pages_.begin()) target = *(position - 1);
    } else if (answer != -1) {
        target = PageById(answer);
    }
    if (!target || !ActivatePage(*target)) return;
    if (target == pages_.front()) {
        EnableBack(false);
        EnableFinish(false);
    }
    EnableNext(true);
}

void WizardDialog::Next() {
    WizardPage* current = ActivePage();
    if (!current) return;
    const int answer = current->OnNext();
    WizardPage* target = nullptr;
    if (answer == 0) {
        const auto position = std::find(pages_.begin(), pages_.end(), current);
        if (position + 1 < pages_.end()) target = *(position + 1);
    } else if (answer != -1) {
        target = PageById(answer);
    }
    if (target && ActivatePage(*target) && target == pages_.back()) EnableNext(false);
}

void WizardDialog::Finish() {
    if (WizardPage* current = ActivePage(); current && !current->OnDeactivate()) return;
    for (WizardPage* page : pages_) {
        if (page->is_created() && !page->OnFinish()) return;
    }
    EndDialog(kFinishId);
}

void WizardDialog::Cancel() {
    for (WizardPage* page : pages_) {
        if (page->is_created() && !page->OnCancelRequest()) return;
    }
    EndDialog(platform::IDCANCEL);
}

void WizardDialog::Escape() {
    if (WizardPage* current = ActivePage(); current && current->OnEscapeKey()) return;
    Cancel();
}

void WizardDialog::About() {
    AboutDialog about;
    about.DoModal(Window());
}

QRect WizardDialog::PageArea() const {
    const QWidget* placeholder = GetDlgItem(kPlaceholderId);
    return placeholder ? placeholder->geometry() : QRect(QPoint(0, 0), TemplateSize());
}

void WizardDialog::CreatePageHolder() {
    page_scroll_ = new QScrollArea(Window());  // the window owns it
    page_scroll_->setFrameShape(QFrame::NoFrame);
    // Tab goes from the page's controls on to the wizard's buttons, not to the area around them.
    page_scroll_->setFocusPolicy(Qt::NoFocus);
    page_scroll_->setWidgetResizable(false);
    page_scroll_->setWidget(new QWidget);  // the scroll area owns it
    page_scroll_->setGeometry(PageArea());
    page_scroll_->show();
    // A control reached by its Alt key or by Tab comes into sight where the page scrolls.
    QObject::connect(qApp, &QApplication::focusChanged, page_scroll_, [this](QWidget*, QWidget* now) { BringIntoSight(now); });
}

void WizardDialog::BringIntoSight(const QWidget* widget) const {
    const QWidget* holder = page_scroll_ ? page_scroll_->widget() : nullptr;
    if (!widget || !holder || widget->parentWidget() == holder || !holder->isAncestorOf(widget)) return;
    // The whole control, not only a text cursor inside it (what the scroll area would look at);
    // of a tall one (a list) its top, which is where its first rows are.
    const QWidget* control = widget;
    while (control->parentWidget()->parentWidget() != holder) control = control->parentWidget();
    constexpr int kTallShare = 3;
    const int height = std::min(control->height(), std::max(page_scroll_->viewport()->height() / kTallShare, 1));
    const QRect area(control->mapTo(holder, QPoint(0, 0)), QSize(control->width(), height));
    constexpr int kMargin = 8;
    page_scroll_->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + kMargin, area.height() / 2 + kMargin);
}

QSize WizardDialog::LargestSize() const {
    const QWidget* window = Window();
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The desktop's title bar and frame come on top of the window's own size.
    constexpr int kFrameAllowance = 48;
    return screen->availableGeometry().size() - QSize(kFrameAllowance / 4, kFrameAllowance);
}

void WizardDialog::FitScreen() {
    QWidget* window = Window();
    const QSize room = LargestSize();
    window->setMinimumSize(TemplateSize().boundedTo(room));
    if (window->width() > room.width() || window->height() > room.height()) window->resize(window->size().boundedTo(room));
}

QSize WizardDialog::PageSize(const WizardPage& page) const {
    // The page fills the area, but not below its narrowest width, nor below the height its
    // controls need at the width it gets: the area scrolls then, and its scroll bars take room.
    const QSize view = page_scroll_->maximumViewportSize();
    const int bar = page_scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int narrowest = page.NarrowestWidth();
    bool down = false;
    bool across = false;
    QSize size;
    // Each bar can only bring in the other: three rounds settle it.
    for (int round = 0; round < 3; ++round) {
        const QSize room(view.width() - (down ? bar : 0), view.height() - (across ? bar : 0));
        size.setWidth(std::max(narrowest, room.width()));
        size.setHeight(std::max(page.HeightForWidth(size.width()), room.height()));
        across = size.width() > room.width();
        down = size.height() > room.height();
    }
    return size;
}

void WizardDialog::OnSize() {
    if (!page_scroll_) return;
    page_scroll_->setGeometry(PageArea());
    WizardPage* active = ActivePage();
    for (WizardPage* page : pages_) {
        if (page->is_created()) page->Window()->setGeometry(QRect(QPoint(0, 0), PageSize(*page)));
    }
    page_scroll_->widget()->resize(active ? active->Window()->size() : page_scroll_->maximumViewportSize());
}

void WizardDialog::RestoreSize() {
    bool width_ok = false, height_ok = false;
    const int width = platform::GetProfileString(kWindowSection, kWidthKey).toInt(&width_ok);
    const int height = platform::GetProfileString(kWindowSection, kHeightKey).toInt(&height_ok);
    QWidget* window = Window();
    if (width_ok && height_ok) window->resize(QSize(width, height).expandedTo(window->minimumSize()));
    if (platform::GetProfileString(kWindowSection, kMaximizedKey) == QStringLiteral("1")) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
}

void WizardDialog::SaveSize() const {
    const QWidget* window = Window();
    // A maximised window keeps the size it will return to.
    const QSize size = window->isMaximized() ? window->normalGeometry().size() : window->size();
    if (size.isValid()) {
        platform::WriteProfileString(kWindowSection, kWidthKey, QString::number(size.width()));
        platform::WriteProfileString(kWindowSection, kHeightKey, QString::number(size.height()));
    }
    platform::WriteProfileString(kWindowSection, kMaximizedKey, window->isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
}

bool WizardDialog::OnInitDialog() {
    placeholder_id_ = kPlaceholderId;
    CreatePageHolder();
    RestoreSize();
    FitScreen();
    StartAtFirstPage();
    return true;
}

void WizardDialog::OnDestroy() {
    SaveSize();
    for (WizardPage* page : pages_) {
        if (!page->is_created() || !page->OnDeactivate()) continue;
        page->OnPageDestroying();
        page->DestroyWindow();
        page->is_created_ = false;
        page->is_active_ = false;
    }
}

void WizardDialog::OnCommand(int id) {
    switch (id) {
        case kBackId:
            Back();
            break;
        case kNextId:
            Next();
            break;
        case kFinishId:
            Finish();
            break;
        case kAboutId:
            About();
            break;
        case kCancelId:
            Cancel();
            break;
        default:
            break;
    }
}
