/*
 * Paints a form and its child controls in the colours of the current scheme. ApplyFormSkin walks
 * the widgets below the form and sorts them by type, by their Tag property and by the toolbar band
 * mark, handing them to paint helpers that set palettes, style sheets or both. The colours come
 * through SkinColors, from DM_data once it exists and from the built-in defaults before that. The
 * look is set at the moment of the call, so a control added or a scheme changed afterwards needs
 * another call. Bands have to be marked and the combo handler set before the form is skinned.
 */
#include "widgets/FormSkin.h"

#include "core/ColorText.h"
#include "widgets/ListToolbar.h"

#include <QAbstractSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>

namespace {
// Empty until SetSkinComboHandler fills it; one handler serves the combo boxes of every form
// skinned after that.
std::function<void(QComboBox*)> g_comboHandler;

const TDM_data::SchemeColors& defaultColors()
{
    // Built on the first call and kept for the life of the program, which is why a reference to it
    // can be handed out.
    static const TDM_data::SchemeColors colors = [] {
        TDM_data::SchemeColors c;
        // Matched to colorDefaults() by position alone: its first entry goes to SetColor, its
        // second to JianbianColor. The order here must follow that list, and the list may have no
        // more entries than this array, since the loop below runs to the list's size.
        QColor* fields[] = {&c.SetColor, &c.JianbianColor, &c.DaohangBenginColor, &c.DaohangEndColor,
                            &c.SetGridLinsColor, &c.SetGridFixedColor, &c.BtnFrameColor,
                            &c.EditFrameColor, &c.DSColor, &c.FsColor, &c.EditColor, &c.GridColor,
                            &c.GridBrushColor, &c.GridSelectedColor};
        const auto& defaults = TDM_data::colorDefaults();
        for (qsizetype i = 0; i < defaults.size(); ++i)
            *fields[i] = ColorFromText(defaults[i].second);
        return c;
    }();
    return colors;
}

// Edits take the focus colour while they hold the focus.
class FocusColorFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                const auto& c = SkinColors();
                QPalette p = w->palette();
                // Read-only is asked at each event, so a control locked or unlocked after skinning
                // gets the right colour at its next focus change. A read-only control never takes
                // the focus colour.
                const bool focused = event->type() == QEvent::FocusIn && !isReadOnly(w);
                p.setColor(QPalette::Active, QPalette::Base,
                           focused ? c.FsColor : (isReadOnly(w) ? c.DSColor : c.EditColor));
                w->setPalette(p);
            }
        }
        // The event goes on to the control, which still needs it for its cursor and selection.
        return false;
    }
    static bool isReadOnly(const QWidget* w)
    {
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            return e->isReadOnly();
        if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
            return e->isReadOnly();
        if (auto* e = qobject_cast<const QTextEdit*>(w))
            return e->isReadOnly();
        if (auto* e = qobject_cast<const QAbstractSpinBox*>(w))
            return e->isReadOnly();
        // Kinds without a read-only state known here count as editable.
        return false;
    }
};

FocusColorFilter* focusFilter()
{
    // One filter serves all controls. It is owned by the application object, so the first call
    // must come after that object is made.
    static FocusColorFilter* filter = new FocusColorFilter(qApp);
    return filter;
}

// Base colour of an input control: the edit colour, or the disabled colour
// when it is read-only; disabled controls always show the disabled colour.
void paintInput(QWidget* w, bool readOnly, bool focusColour = true)
{
    const auto& c = SkinColors();
    QPalette p = w->palette();
    const QColor normal = readOnly ? c.DSColor : c.EditColor;
    p.setColor(QPalette::Active, QPalette::Base, normal);
    p.setColor(QPalette::Inactive, QPalette::Base, normal);
    p.setColor(QPalette::Disabled, QPalette::Base, c.DSColor);
    w->setPalette(p);
    // Installing the same filter object again does not double it, so a form may be skinned
    // repeatedly.
    if (focusColour)
        w->installEventFilter(focusFilter());
}

// The frame of a tree view in the scheme's colour.
void paintFrame(QWidget* w, const QColor& colour)
{
    // The class name as selector keeps the border off child widgets of other types, such as the
    // header and scroll bars.
    const QString type = QString::fromLatin1(w->metaObject()->className());
    w->setStyleSheet(QStringLiteral("%1 { border: 1px solid %2; }").arg(type, colour.name()));
}

// The frame of an input control in the scheme's colour (none in the flat
// look) and its colours: a control with a style sheet no longer paints its
// palette's base, so the sheet carries the edit, read-only or disabled and
// focus colours itself.
void paintInputFrame(QWidget* w, const QColor& frame, bool flat, bool focusColour)
{
    const auto& c = SkinColors();
    const QString type = QString::fromLatin1(w->metaObject()->className());
    const QString border = flat ? QStringLiteral("none") : QStringLiteral("1px solid ") + frame.name();
    QString sheet = QStringLiteral("%1 { border: %2; background: %3; } %1:read-only { background: %4; } ")
                        .arg(type, border, c.EditColor.name(), c.DSColor.name());
    // a combo box that takes no typing counts as read-only: it keeps the edit
    // colour; a styled combo box leaves no room for its arrow unless told.
    // Its list drops below it as a plain list whose chosen item shows in the
    // grid's selection colours: the style's own pop-up over a styled box
    // painted the current item white on white, a blank line in the list.
    if (qobject_cast<QComboBox*>(w))
        sheet = QStringLiteral("%1 { border: %2; background: %3; padding-left: 2px; padding-right: 18px; "
                               "combobox-popup: 0; } "
                               "%1 QAbstractItemView { background: %3; color: %4; "
                               "selection-background-color: %5; selection-color: %6; } ")
                    .arg(type, border, c.EditColor.name(), QColor(Qt::black).name(), c.GridSelectedColor.name(),
                         QColor(Qt::white).name());
    // Two conditions outweigh the plain rule, and the second keeps a read-only control in its
    // read-only colour while it has the focus.
    if (focusColour)
        sheet += QStringLiteral("%1:focus:!read-only { background: %2; } ").arg(type, c.FsColor.name());
    sheet += QStringLiteral("%1:disabled { background: %2; }").arg(type, c.DSColor.name());
    // Replaces whatever sheet the control had; one set on it before skinning is lost.
    w->setStyleSheet(sheet);
}

void paintButtonFrame(QAbstractButton* b, const QColor& frame, const QColor& face)
{
    // The order of the rules matters: a button pressed with the mouse is also hovered, both rules
    // weigh the same and the later one wins, so the pressed rule has to follow the hover rule.
    b->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid %1; border-radius: 2px; padding: 3px 10px; "
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 %2); } "
        "QPushButton:hover { background: #FFFFFF; } "
        "QPushButton:pressed { background: %2; } "
        "QPushButton:disabled { color: #8A8A8A; border-color: #C0C0C0; }")
                         .arg(frame.name(), face.name()));
}

// Panels tagged 1 to 3 run from the form colour to the gradient colour.
void paintPanelGradient(QWidget* w, const QColor& start, const QColor& end)
{
    QLinearGradient gradient(0, 0, 0, 1);
    // Object mode measures the gradient from 0 to 1 over the widget, so it stretches with the
    // widget when that is resized.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    QPalette p = w->palette();
    p.setBrush(QPalette::Window, QBrush(gradient));
    w->setPalette(p);
    // A child widget does not fill its own background by default; without this the gradient would
    // not show.
    w->setAutoFillBackground(true);
}

void paintBackground(QWidget* w, const QColor& color)
{
    // Sets the colour only; whether the widget fills itself with it is left to the caller.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

void paintGrid(QTableView* grid)
{
    const auto& c = SkinColors();
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, c.GridColor);
    p.setColor(QPalette::Mid, c.SetGridLinsColor);
    grid->setPalette(p);
    // The headers have palettes of their own and are coloured here, as the walk in ApplyFormSkin
    // has no branch for them.
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        QPalette hp = header->palette();
        hp.setColor(QPalette::Button, c.SetColor);
        hp.setColor(QPalette::Window, c.SetColor);
        hp.setColor(QPalette::Dark, c.SetGridFixedColor);
        header->setPalette(hp);
    }
}

// Name of the dynamic property that MarkToolbarBand sets and ApplyFormSkin reads.
constexpr char ToolbarBand[] = "toolbarBand";

void paintToolbar(QWidget* bar)
{
    const auto& c = SkinColors();
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, c.DaohangBenginColor);
    gradient.setColorAt(1, c.DaohangEndColor);
    QPalette p = bar->palette();
    p.setBrush(QPalette::Window, QBrush(gradient));
    bar->setPalette(p);
    bar->setAutoFillBackground(true);
}
} // namespace

const TDM_data::SchemeColors& SkinColors()
{
    // With DM_data present this refers to its live colours, so a changed scheme is seen by the
    // next caller, while palettes and sheets already set keep the old ones.
    return DM_data ? DM_data->Colors : defaultColors();
}

void MarkToolbarBand(QWidget* row)
{
    // Only leaves the mark; the band is painted when ApplyFormSkin next reaches the row.
    row->setProperty(ToolbarBand, true);
}

void SetSkinComboHandler(std::function<void(QComboBox*)> handler)
{
    // Replaces any earlier handler; an empty function turns the call off.
    g_comboHandler = std::move(handler);
}

GridCellPaint GridCellColors(int recordNumber, bool selected)
{
    const auto& c = SkinColors();
    // Selection goes before banding. Otherwise even records take the brush colour and odd ones the
    // grid colour: record 2 gets GridBrushColor, record 3 GridColor.
    if (selected)
        return {c.GridSelectedColor, Qt::white};
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    return {recordNumber % 2 == 0 ? c.GridBrushColor : c.GridColor, text};
}

void ApplyFormSkin(QWidget* form)
{
    if (!form)
        return;
    const auto& c = SkinColors();
    // Kept for the settings form; the desktop chooses the input method.
    const QString imeName = DM_data ? DM_data->ImeName.trimmed() : QString();
    Q_UNUSED(imeName);
    // Without DM_data the framed look is used.
    const bool flat = DM_data && DM_data->SysParams[6] == 0;

    paintBackground(form, c.SetColor);
    form->setAutoFillBackground(true);

    // A list taken before anything is painted: widgets the combo handler adds are not visited, and
    // the handler must not delete any still waiting in it.
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QWidget* w = *it;
        const QVariant tag = w->property("Tag");
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            // A button without a Tag reads as 0 and is painted; any other number keeps the
            // button's own look.
            if (tag.toInt() == 0)
                paintButtonFrame(button, c.BtnFrameColor, c.SetColor);
            continue;
        }
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            if (flat)
                // a styled menu loses the style's item margins: give them back
                menu->setStyleSheet(QStringLiteral("QMenu::item { padding: 4px 24px 4px 24px; "
                                                   "border: 1px solid transparent; } "
                                                   "QMenu::item:selected { background: #009BDB; "
                                                   "border: 1px solid #EDEEEE; color: white; } "
                                                   "QMenu::item:disabled { color: #8A8A8A; } "
                                                   "QMenu::separator { height: 1px; background: #C0C0C0; "
                                                   "margin: 3px 6px; }"));
            continue;
        }
        // Labels and scroll areas are frames too in Qt, so they are ruled out here and reach their
        // own branches below even with a Tag of 1 to 3.
        if (qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractScrollArea*>(w)
            && tag.toInt() >= 1 && tag.toInt() <= 3) {
            paintPanelGradient(w, c.SetColor, c.JianbianColor);
            continue;
        }
        if (auto* tree = qobject_cast<QTreeView*>(w))
            paintFrame(tree, c.EditFrameColor);
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            paintGrid(grid);
        } else if (w->property(ToolbarBand).toBool()) {
            paintToolbar(w);
        } else if (qobject_cast<QToolBar*>(w) || qobject_cast<ListToolbar*>(w)) {
            // Only the direct parent is looked at. A bar inside a marked row stays unfilled, so
            // that one gradient runs across the whole row instead of starting again in each bar.
            const QWidget* row = w->parentWidget();
            if (row && row->property(ToolbarBand).toBool())
                w->setAutoFillBackground(false);  // the band behind it shows
            else
                paintToolbar(w);
        } else if (qobject_cast<QStatusBar*>(w) || qobject_cast<QGroupBox*>(w)
                   || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            paintBackground(w, c.SetColor);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            paintBackground(label, c.SetColor);
            // Left unfilled so that a label on a gradient panel shows the gradient behind it.
            label->setAutoFillBackground(false);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The line edit inside a combo box or spin box goes with its owner.
            if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                continue;
            paintInput(edit, edit->isReadOnly());
            paintInputFrame(edit, c.EditFrameColor, flat, true);
            if (flat)
                edit->setFrame(false);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Combo boxes keep their colour while they hold the focus.
            paintInput(combo, false, false);
            paintInputFrame(combo, c.EditFrameColor, flat, false);
            if (flat)
                combo->setFrame(false);
            // Called last, so the handler finds the combo box fully skinned and what it sets is
            // not overwritten here.
            if (g_comboHandler)
                g_comboHandler(combo);
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            paintInput(spin, spin->isReadOnly());
            paintInputFrame(spin, c.EditFrameColor, flat, true);
            if (flat)
                spin->setFrame(false);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            // Memos get no style sheet, so their colours come from the palette, and the focus
            // filter alone changes them on focus.
            paintInput(memo, memo->isReadOnly());
            if (flat)
                memo->setFrameShape(QFrame::NoFrame);
        } else if (auto* memo = qobject_cast<QTextEdit*>(w)) {
            paintInput(memo, memo->isReadOnly());
            if (flat)
                memo->setFrameShape(QFrame::NoFrame);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            if (flat)
                list->setFrameShape(QFrame::NoFrame);
        }
    }
}
