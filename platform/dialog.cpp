#include "dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <optional>
#include <vector>

#include "dialog_window.h"

namespace platform {

namespace {

// Rounds a * b / c to nearest, halves away from zero, as dialog-unit conversion does.
int mul_div(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    return static_cast<int>(product >= 0 ? (product + c / 2) / c : (product - c / 2) / c);
}

struct BaseUnits {
    int char_width;
    int char_height;
};

BaseUnits base_units(const QFont& font) {
    const QFontMetrics metrics(font);
    const int extent =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(extent / 26 + 1) / 2, metrics.height()};
}

// Templates give one-line texts a height of 8 units; a little more still holds one line only.
constexpr int kOneLineHeight = 10;

// Rows of combo boxes in the templates lie 18 or more units apart.
constexpr int kMaxComboHeight = 16;

// Template rows: a one-line text and the field beside it overlap in these units at least.
constexpr int kFieldRowHeight = 14;

// A text at most this many units from a field on its row belongs to it.
constexpr int kBesideGap = 12;

// Pixels at least between a label and its field.
constexpr int kLabelGap = 3;

// A heading is this much larger than the dialog's font.
constexpr double kHeadingScale = 1.3;

// A picture keeps its own size unless that exceeds its box (a small font makes small boxes); it
// is then scaled down to fit, keeping its proportions. It stands centred across its box.
QRect fit_picture(QLabel& label, const QRect& box) {
    const QSize own = label.pixmap().deviceIndependentSize().toSize();
    QSize shown = own;
    if (own.width() > box.width() || own.height() > box.height()) {
        shown = own.scaled(box.size(), Qt::KeepAspectRatio);
        label.setScaledContents(true);
    }
    return QRect(box.left() + (box.width() - shown.width()) / 2, box.top(), shown.width(), shown.height());
}

bool takes_focus(ControlKind kind) {
    switch (kind) {
        case ControlKind::Text:
        case ControlKind::Heading:
        case ControlKind::Bitmap:
        case ControlKind::GroupBox:
        case ControlKind::WhiteFrame:
        case ControlKind::EtchedLine:
            return false;
        default:
            return true;
    }
}

bool is_field(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::ComboBox:
        case ControlKind::EditCombo:
        case ControlKind::Slider:
        case ControlKind::SpinBox:
        case ControlKind::CheckBox:
            return true;
        default:
            return false;
    }
}

bool is_one_line_text(const ControlTemplate& control) {
    return control.kind == ControlKind::Text && control.height <= kOneLineHeight;
}

// The template's rows of one field: a drop-down's height includes its list.
int field_bottom(const ControlTemplate& control) {
    return control.y + std::min(control.height, kFieldRowHeight);
}

int moved(int edge, double fraction, int extra) { return edge + static_cast<int>(std::lround(fraction * extra)); }

// A part of a wrapping row fits on its line while it ends this many units inside the window.
constexpr int kWrapMargin = 4;

}  // namespace

DialogWindow::DialogWindow(Dialog& owner, QWidget* parent, bool child) : QDialog(parent), owner_(owner), child_(child) {
    if (child) setWindowFlags(Qt::Widget);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        owner_.OnEscape();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (child_ && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

DialogWindow::~DialogWindow() { owner_.WindowGone(); }

void DialogWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    owner_.LayOut(event->size());
}

void DialogWindow::accept() { owner_.OnOK(); }

void DialogWindow::reject() { owner_.OnCancel(); }

Dialog::Dialog(const DialogTemplate& tmpl) : template_(tmpl) {}

Dialog::~Dialog() {
    if (window_) {
        controls_.clear();
        window_.reset();
    }
}

QWidget* Dialog::Window() const { return window_.get(); }

QFont Dialog::DialogFont() const { return QApplication::font(); }

QSize Dialog::TemplateSize() const {
    return MapDialogRect(QRect(0, 0, template_.width, template_.height)).size();
}

int Dialog::NarrowestWidth() const {
    const int template_width = TemplateSize().width();
    if (template_.narrowest_width <= 0) return template_width;
    return std::min(template_width, MapDialogRect(QRect(0, 0, template_.narrowest_width, 0)).width());
}

int Dialog::HeightForWidth(int width) const { return TemplateSize().height() + Arrange(width).added_height; }

QRect Dialog::MapDialogRect(const QRect& units) const {
    const BaseUnits base = base_units(DialogFont());
    // Edges are mapped, not sizes, so that controls that meet in units still meet in pixels.
    const auto x = [&](int value) { return mul_div(value, base.char_width, 4); };
    const auto y = [&](int value) { return mul_div(value, base.char_height, 8); };
    const int left = x(units.x());
    const int top = y(units.y());
    return QRect(left, top, x(units.x() + units.width()) - left, y(units.y() + units.height()) - top);
}

int Dialog::DoModal(QWidget* owner) {
    if (window_ || !BuildWindow(owner, true)) return -1;
    result_ = IDCANCEL;
    window_->exec();
    DestroyWindow();
    return result_;
}

void Dialog::EndDialog(int result) {
    if (!window_) return;
    result_ = result;
    if (window_->isModal()) {
        window_->done(result);
    } else {
        window_->hide();
    }
}

bool Dialog::Create(QWidget* parent) {
    if (window_) return false;
    return BuildWindow(parent, false);
}

void Dialog::DestroyWindow() {
    if (!window_) return;
    OnDestroy();
    controls_.clear();
    window_.reset();
}

void Dialog::WindowGone() {
    // Deleted from outside: with its parent, or because the desktop destroyed it. The window is
    // then no longer ours to delete, but its destruction still runs (its controls exist yet).
    if (!window_) return;
    OnDestroy();
    static_cast<void>(window_.release());
    controls_.clear();
}

bool Dialog::BuildWindow(QWidget* parent, bool modal) {
    window_ = std::make_unique<DialogWindow>(*this, parent, template_.child && !modal);
    window_->setFont(DialogFont());
    window_->setModal(modal);
    if (!template_.child || modal) {
        // Caption, system menu and close box, no help button; only a resizable window can be
        // maximised and minimised.
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint;
        if (template_.resizable) flags |= Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint;
        window_->setWindowFlags(flags);
    }
    if (!template_.caption.isEmpty()) window_->setWindowTitle(ShownText(template_.caption));
    if (const QColor background = BackgroundColor(); background.isValid()) {
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
        window_->setPalette(palette);
        window_->setAutoFillBackground(true);
    }
    // A page follows the window it sits in; other windows keep their size unless resizable.
    if (template_.resizable || template_.child) {
        window_->setMinimumSize(NarrowestWidth(), TemplateSize().height());
        window_->resize(TemplateSize());
    } else {
        window_->setFixedSize(TemplateSize());
    }
    if (template_.child && !modal) {
        window_->setEnabled(false);
        window_->hide();
    }
    BuildControls();
    if (!OnInitDialog()) {
        DestroyWindow();
        return false;
    }
    return true;
}

void Dialog::BuildControls() {
    placements_.clear();
    std::vector<QLabel*> pending_labels;
    for (const ControlTemplate& control : template_.controls) {
        QWidget* widget = CreateControl(control, window_.get());
        if (!widget) continue;
        QRect rect = MapDialogRect(QRect(control.x, control.y, control.width, control.height));
        if (control.kind == ControlKind::ComboBox || control.kind == ControlKind::EditCombo ||
            control.kind == ControlKind::SpinBox) {
            // A combo box's template height includes the dropped-down list: these controls take
            // the style's own height. That height does not shrink with a small font, so it is
            // capped to stay clear of the next row.
            rect.setHeight(std::min(widget->sizeHint().height(), MapDialogRect(QRect(0, 0, 0, kMaxComboHeight)).height()));
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && is_one_line_text(control)) {
            // Fonts here are wider than the templates' font: a one-line text grows to the right
            // rather than being cut off.
            label->setWordWrap(false);
            const int room = window_->width() - rect.x();
            rect.setWidth(std::min(std::max(rect.width(), label->sizeHint().width()), room));
            rect.setHeight(std::max(rect.height(), label->sizeHint().height()));
        } else if (control.kind == ControlKind::Heading) {
            rect.setHeight(std::max(rect.height(), widget->sizeHint().height()));
        } else if (control.kind == ControlKind::Bitmap) {
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->pixmap().isNull()) {
                rect = fit_picture(*label, rect);
            }
        }
        widget->setGeometry(rect);
        widget->setObjectName(QStringLiteral("ctl%1").arg(control.id));
        if (control.id > 0) controls_[control.id] = widget;
        placements_.push_back({&control, widget, rect, control.anchor});
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int id = control.id;
            QObject::connect(button, &QPushButton::clicked, window_.get(), [this, id] { OnCommand(id); });
        }
        // A text labels the next control that takes the focus: its mnemonic moves there.
        if (takes_focus(control.kind)) {
            for (QLabel* label : pending_labels) label->setBuddy(widget);
            pending_labels.clear();
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && control.kind == ControlKind::Text) {
            pending_labels.push_back(label);
        }
        widget->show();
    }
    AlignRowsAndLabels();
    AssignRows();
}

void Dialog::AssignRows() {
    const std::vector<WrappingRow>& rows = template_.wrapping_rows;
    for (Placement& placed : placements_) {
        const int top = placed.control->y;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (top < rows[row].top || top >= rows[row].top + rows[row].height) continue;
            placed.row = static_cast<int>(row);
            const std::vector<int>& lefts = rows[row].part_lefts;
            placed.part = static_cast<int>(std::count_if(lefts.begin(), lefts.end(), [&](int left) { return left <= placed.control->x; }));
        }
    }
}

Dialog::Arrangement Dialog::Arrange(int width) const {
    Arrangement arrangement;
    arrangement.flows.resize(placements_.size());
    // Where the window has the template's width or more, the anchors alone place the controls.
    if (width >= TemplateSize().width()) return arrangement;
    const int limit = width - MapDialogRect(QRect(0, 0, kWrapMargin, 0)).width();
    for (size_t row = 0; row < template_.wrapping_rows.size(); ++row) {
        const int added = WrapRow(static_cast<int>(row), limit, arrangement.added_height, arrangement.flows);
        const WrappingRow& spec = template_.wrapping_rows[row];
        for (size_t i = 0; i < placements_.size(); ++i) {
            if (placements_[i].row < 0 && placements_[i].control->y >= spec.top + spec.height) arrangement.flows[i].shift.ry() += added;
        }
        arrangement.added_height += added;
    }
    return arrangement;
}

int Dialog::WrapRow(int row, int limit, int shift_down, std::vector<Flow>& flows) const {
    const WrappingRow& spec = template_.wrapping_rows[static_cast<size_t>(row)];
    std::vector<QRect> extents(spec.part_lefts.size() + 1);
    for (const Placement& placed : placements_) {
        if (placed.row == row) extents[static_cast<size_t>(placed.part)] |= placed.base;
    }
    const int pitch = MapDialogRect(QRect(0, 0, 0, spec.height + spec.spacing)).height();
    std::vector<QPoint> shifts(extents.size());
    std::vector<int> lines(extents.size(), 0);
    int line = 0;
    std::optional<int> line_start;
    int template_end = 0, placed_end = 0;  // where the part before ends, in the template and now
    for (size_t part = 0; part < extents.size(); ++part) {
        const QRect& extent = extents[part];
        if (extent.isNull()) continue;
        // Parts keep their place until one does not fit; from there on each keeps its distance
        // from the one before it, or starts the next line.
        int left = extent.left();
        if (!line_start) {
            line_start = left + MapDialogRect(QRect(spec.indent, 0, 0, 0)).left();
        } else {
            if (line > 0) left = placed_end + (extent.left() - template_end);
            if (left + extent.width() > limit) {
                ++line;
                left = *line_start;
            }
        }
        shifts[part] = QPoint(left - extent.left(), shift_down + line * pitch);
        lines[part] = line;
        template_end = extent.left() + extent.width();
        placed_end = left + extent.width();
    }
    for (size_t i = 0; i < placements_.size(); ++i) {
        if (placements_[i].row != row) continue;
        const auto part = static_cast<size_t>(placements_[i].part);
        // Inside a narrow window the parts keep their size; only the last line follows its height.
        flows[i] = {shifts[part], false, lines[part] == line};
    }
    return line * pitch;
}

void Dialog::AlignRowsAndLabels() {
    // A one-line text right beside a field on its template row (its label, or a unit after it)
    // stands centred on the field's height, whatever height the style gives the field; a text
    // beside such a text (a label before a value) follows it.
    const auto gap_between = [](const ControlTemplate& text, const ControlTemplate& other) {
        return std::max(other.x - (text.x + text.width), text.x - (other.x + other.width));
    };
    const auto beside = [&gap_between](const ControlTemplate& text, const ControlTemplate& other) {
        const int middle = text.y + text.height / 2;
        const int gap = gap_between(text, other);
        return other.y <= middle && middle < field_bottom(other) && gap >= 0 && gap <= kBesideGap;
    };
    const auto centre_on = [](Placement& text, const Placement& partner) {
        text.base.moveTop(partner.base.center().y() - text.base.height() / 2);
        if (text.widget) text.widget->setGeometry(text.base);
    };
    std::map<const Placement*, const Placement*> field_of;
    std::vector<Placement*> loose;
    for (Placement& text : placements_) {
        if (!is_one_line_text(*text.control)) continue;
        // A text between two fields belongs to the nearer one.
        Placement* partner = nullptr;
        for (Placement& field : placements_) {
            if (!is_field(field.control->kind) || !beside(*text.control, *field.control)) continue;
            if (!partner || gap_between(*text.control, *field.control) < gap_between(*text.control, *partner->control))
                partner = &field;
        }
        if (!partner) {
            loose.push_back(&text);
            continue;
        }
        centre_on(text, *partner);
        field_of[&text] = partner;
        // A label grown wider than its template (a font wider than the templates' reckoning)
        // moves left into the margin before it rather than covering its field.
        const int overlap = text.base.right() + kLabelGap - partner->base.left();
        if (text.control->x < partner->control->x && overlap > 0 && overlap <= text.base.left()) {
            text.base.translate(-overlap, 0);
            if (text.widget) text.widget->setGeometry(text.base);
        }
    }
    for (Placement* text : loose) {
        for (const auto& [other, field] : field_of) {
            if (other->control->y != text->control->y || !beside(*text->control, *other->control)) continue;
            centre_on(*text, *field);
            break;
        }
    }
}

void Dialog::LayOut(const QSize& size) {
    const QSize base = TemplateSize();
    const Arrangement arrangement = Arrange(size.width());
    const int extra_width = size.width() - base.width();
    const int extra_height = size.height() - base.height() - arrangement.added_height;
    for (size_t i = 0; i < placements_.size(); ++i) {
        const Placement& placed = placements_[i];
        if (!placed.widget) continue;
        const Flow& flow = arrangement.flows[i];
        const QRect rect = placed.base.translated(flow.shift);
        const int across = flow.across ? extra_width : 0;
        const int down = flow.down ? extra_height : 0;
        const int left = moved(rect.left(), placed.anchor.left, across);
        const int top = moved(rect.top(), placed.anchor.top, down);
        const int right = moved(rect.left() + rect.width(), placed.anchor.right, across);
        const int bottom = moved(rect.top() + rect.height(), placed.anchor.bottom, down);
        placed.widget->setGeometry(left, top, right - left, bottom - top);
    }
    OnSize();
}

QString Dialog::ShownText(const QString& text) const {
    if (!template_.text_context || text.isEmpty()) return text;
    return QCoreApplication::translate(template_.text_context, text.toUtf8().constData());
}

QWidget* Dialog::CreateControl(const ControlTemplate& control, QWidget* parent) {
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(ShownText(control.text), parent);  // the parent owns every control
            // Enter presses the template's default button only, never the button that happens
            // to have the focus (Space presses that one).
            button->setAutoDefault(false);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            return button;
        }
        case ControlKind::Text: {
            auto* label = new QLabel(ShownText(control.text), parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            return label;
        }
        case ControlKind::Heading: {
            auto* heading = new QLabel(ShownText(control.text), parent);
            QFont font = heading->font();
            font.setPointSizeF(font.pointSizeF() * kHeadingScale);
            font.setBold(true);
            heading->setFont(font);
            heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            heading->setAccessibleName(heading->text());
            return heading;
        }
        case ControlKind::Bitmap: {
            auto* label = new QLabel(parent);
            label->setAlignment(Qt::AlignCenter);
            if (template_.load_bitmap) {
                label->setPixmap(template_.load_bitmap(control.bitmap_id, qApp->devicePixelRatio()));
            }
            return label;
        }
        case ControlKind::Custom:
            return new QFrame(parent);
        case ControlKind::GroupBox:
            return new QGroupBox(ShownText(control.text), parent);
        case ControlKind::WhiteFrame:
            return new QFrame(parent);
        case ControlKind::EtchedLine: {
            auto* line = new QFrame(parent);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            return line;
        }
        case ControlKind::ComboBox:
        case ControlKind::EditCombo: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(control.kind == ControlKind::EditCombo);
            return combo;
        }
        case ControlKind::ListView:
            return new QTableWidget(parent);
        case ControlKind::Slider: {
            auto* slider = new QSlider(Qt::Horizontal, parent);
            slider->setTickPosition(QSlider::NoTicks);
            return slider;
        }
        case ControlKind::SpinBox:
            return new QSpinBox(parent);
        case ControlKind::CheckBox:
            return new QCheckBox(ShownText(control.text), parent);
    }
    return nullptr;
}

void Dialog::OnCommand(int id) {
    if (id == IDOK) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    }
}

QWidget* Dialog::GetDlgItem(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second.data();
}

void Dialog::EnableControl(int id, bool enable) {
    if (QWidget* widget = GetDlgItem(id)) widget->setEnabled(enable);
}

void Dialog::ShowControl(int id, bool show) {
    if (QWidget* widget = GetDlgItem(id)) widget->setVisible(show);
}

bool Dialog::IsControlEnabled(int id) const {
    const QWidget* widget = GetDlgItem(id);
    return widget && widget->isEnabled();
}

void Dialog::SetDlgItemText(int id, const QString& text) {
    QWidget* widget = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
        combo->setEditText(text);
    }
}

QString Dialog::GetDlgItemText(int id) const {
    QWidget* widget = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    return {};
}

}  // namespace platform
