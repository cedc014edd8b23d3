/*
 * Shows the region tree either as a maintenance window or as a popup that fills an address edit,
 * and edits one region in a small dialog. In the popup a double click or Enter calls pick, which
 * only sets a flag and closes; closeEvent then writes the chosen text. The dialog is filled by
 * setMode and saved by BtnOKClick, which sends back the version that was read.
 */
#include "masterdata/UntDiqu.h"

#include "core/DataModule.h"
#include "masterdata/RegionService.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/ColumnLimits.h"
#include "widgets/FormSkin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
CatalogTreeFormSpec regionTree()
{
    // a failed delete is logged and ends silently
    return {Regions::spec(), QStringLiteral("您是否确定要删除本地址区域？"), Regions::remove,
            QStringLiteral("提示"), {}};
}
} // namespace

TFrmDiqu::TFrmDiqu(Mode mode, QLineEdit* edit, QWidget* parent)
    : TFrmCatalogTreeForm(regionTree(), EditRegion, parent), m_mode(mode), m_edit(edit)
{
    setObjectName(QStringLiteral("FrmDiqu"));
    setCaption(QStringLiteral("区域地址"));
    if (mode == DropDown) {
        // no pop-up menu, no unfolding; the caller sets the geometry
        TreeView1->setContextMenuPolicy(Qt::DefaultContextMenu);
        setExpandOnRefresh(false);
        // a popup closes as soon as a click lands elsewhere
        setWindowFlags(Qt::Popup);
        setOpenedFromOtherForm(true);
        // The signal's item and column are dropped; the region is taken from the tree's selection
        // when the form closes.
        connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TFrmDiqu::pick);
        // Keys go to the focused tree and not to the form, so they have to be caught on their way
        // there.
        TreeView1->installEventFilter(this);
    }
    ApplyFormSkin(this);
}

QString TFrmDiqu::enterRemark() const
{
    return m_mode == Maintenance ? ModuleForm::enterRemark() : QString();
}

QString TFrmDiqu::exitRemark() const
{
    return m_mode == Maintenance ? ModuleForm::exitRemark() : QString();
}

// Gives the tree the keyboard at once, so arrows, Enter and Esc work in the drop-down without a
// click first.
void TFrmDiqu::firstShown()
{
    if (m_mode == DropDown)
        TreeView1->setFocus(Qt::PopupFocusReason);
}

// Qt reports the main and keypad Enter as two keys, hence both tests. Returning true keeps the key
// from the tree, which would otherwise handle it too. The filter is installed in drop-down mode
// only, so in maintenance mode the tree keeps its usual keys.
bool TFrmDiqu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return ModuleForm::eventFilter(watched, event);
}

void TFrmDiqu::pick()
{
    // The flag must be set before close(), because closeEvent runs inside that call and reads it.
    m_picked = true;
    close();
}

void TFrmDiqu::closeEvent(QCloseEvent* event)
{
    // Esc or a click elsewhere leaves m_picked false, so the edit keeps its text. The edit may
    // have been destroyed while the popup was open, in which case the QPointer is null.
    // isClosing() prevents a second write once closing is under way.
    if (m_mode == DropDown && m_picked && m_edit && !isClosing()) {
        const int id = CatalogTreeSelectedID(TreeView1);
        // A pick with nothing selected gives a negative id and leaves the edit unchanged.
        if (id >= 0)
            m_edit->setText(Regions::pickText(DM_data->db(), id));
    }
    ModuleForm::closeEvent(event);
}

TFrmDiquSX::TFrmDiquSX(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDiquSX"));
    setWindowTitle(QStringLiteral("地址信息"));
    EdtCode = new QLineEdit(this);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    LimitToColumn(EdtCode, QStringLiteral("Diqu"), QStringLiteral("AddCode"));
    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    LimitToColumn(EdtName, QStringLiteral("Diqu"), QStringLiteral("AddName"));
    BtnOK = new QPushButton(QStringLiteral("确认"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("区域编码: "), EdtCode);
    form->addRow(QStringLiteral("区域名称: "), EdtName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmDiquSX::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormSkin(this);
}

// In add mode `id` is the parent and nothing is read, so the blank record empties the boxes and
// the version. In modify mode the same lines show the stored region.
void TFrmDiquSX::setMode(int mode, int id)
{
    m_mode = mode;
    m_id = id;
    RegionRecord r;
    if (mode == Modify)
        Regions::read(DM_data->db(), id, &r);
    m_version = r.version;
    EdtCode->setText(r.code);
    EdtName->setText(r.name);
}

void TFrmDiquSX::BtnOKClick()
{
    if (!CheckBoxLengths(this))
        return;
    // Filled by position: the order code, name, version must match the members of RegionRecord.
    const RegionRecord r{EdtCode->text(), EdtName->text(), m_version};
    const QString problem = Regions::check(r);
    // In add mode m_id is the parent and a result above 0 means success; in modify mode it is the
    // region to change.
    const bool saved = m_mode == Add
                           ? SaveCatalogNode(problem, [&] { return Regions::add(DM_data->db(), m_id, r) > 0; })
                           : SaveCatalogNode(problem, [&] { return Regions::modify(DM_data->db(), m_id, r); });
    if (saved)
        accept();
}

void ShowRegions()
{
    ModalHost::show(new TFrmDiqu(TFrmDiqu::Maintenance), QApplication::activeWindow());
}

// `edit` must not be null, since its position and size are read here. The returned form frees
// itself on closing, so callers must not delete it or rely on the pointer afterwards.
TFrmDiqu* DropDownRegion(QLineEdit* edit, int width)
{
    auto* form = new TFrmDiqu(TFrmDiqu::DropDown, edit);
    // The popup is a window of its own, so the edit's lower left corner is converted to screen
    // coordinates. A negative width means as wide as the edit: for an edit 180 wide, -1 gives 180
    // by 300 and 250 gives 250 by 300.
    form->setGeometry(QRect(edit->mapToGlobal(QPoint(0, edit->height())), QSize(width < 0 ? edit->width() : width, 300)));
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

bool EditRegion(int mode, int id)
{
    TFrmDiquSX dialog(QApplication::activeWindow());
    dialog.setMode(mode, id);
    // Only a successful save accepts the dialog, so true means the region was stored.
    return dialog.exec() == QDialog::Accepted;
}
