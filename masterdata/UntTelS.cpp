/*
 * Builds a read-only staff list with four filters above a grid and a count below it. The
 * constructor only creates and arranges the widgets; loading starts when the form is first shown,
 * because the post filter is filled there and the first listing runs straight after it. From then
 * on the refresh slot is the path for data: it reads the filters, has PersonList build a statement
 * with its values, opens the grid with them and updates the count.
 */
#include "masterdata/UntTelS.h"

#include "core/DataModule.h"
#include "masterdata/PersonListService.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TFrmTelS::TFrmTelS(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmTelS"));
    setCaption(QStringLiteral("通讯录"));
    EdtCode = new QLineEdit(this);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    CmbPost = new DictComboBox(this);
    CmbPost->setObjectName(QStringLiteral("CmbPost"));
    CmbDuty = new QComboBox(this);
    CmbDuty->setObjectName(QStringLiteral("CmbDuty"));
    // The order matters: BtnRefreshClick passes the item's index, not its text, to the phone book
    // statement, so 0 stands for all, 1 for on duty and 2 for off duty.
    CmbDuty->addItems({QStringLiteral("显示全部"), QStringLiteral("显示在岗"), QStringLiteral("显示离岗")});
    CmbDuty->setCurrentIndex(0);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setExportTitle(QStringLiteral("企业通讯录表"));
    DBGrid1->setColumns({{QStringLiteral("C_code"), QStringLiteral("人员编号"), 80},
                         {QStringLiteral("C_name"), QStringLiteral("姓名"), 80},
                         {QStringLiteral("C_dutyS"), QStringLiteral("职位"), 90},
                         {QStringLiteral("C_addtel"), QStringLiteral("联系方式"), 140},
                         {QStringLiteral("I_signed"), QStringLiteral("是否在岗"), 70}});
    Toolbar = new ListToolbar(DBGrid1, this);
    BtnRefresh = Toolbar->addButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新"));
    Toolbar->setButtons({BtnRefresh, Toolbar->BtnExport, Toolbar->BtnExit});
    LblCount = new QLabel(QStringLiteral("合计："), this);
    LblCount->setObjectName(QStringLiteral("LblCount"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("人员编号"), this));
    filters->addWidget(EdtCode);
    filters->addWidget(new QLabel(QStringLiteral("姓名"), this));
    filters->addWidget(EdtName);
    filters->addWidget(new QLabel(QStringLiteral("人员岗位"), this));
    filters->addWidget(CmbPost);
    filters->addWidget(new QLabel(QStringLiteral("是否在岗"), this));
    filters->addWidget(CmbDuty);
    filters->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(LblCount);
    connect(BtnRefresh, &QToolButton::clicked, this, &TFrmTelS::BtnRefreshClick);
}

QString TFrmTelS::logModule() const
{
    return QStringLiteral("企业通讯录");
}

QString TFrmTelS::enterRemark() const
{
    return QStringLiteral("进入企业通讯录");
}

QString TFrmTelS::exitRemark() const
{
    return QStringLiteral("退出企业通讯录");
}

// Qt sends a show event each time the form is shown again, so m_shown lets the setup below run
// once. A second pass would insert another blank post and reset the chosen one.
void TFrmTelS::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    ApplyFormSkin(this);
    FillDictCombo(CmbPost, 2);
    CmbPost->insertItem(0, QString());
    // Inserting above the current item moves the current index along with it, so the blank one is
    // selected explicitly and the first listing starts with no post chosen.
    CmbPost->setCurrentIndex(0);
    BtnRefreshClick();
}

void TFrmTelS::BtnRefreshClick()
{
    const QVariant chosen = ComboDictValue(CmbPost);  // NULL for the blank first item
    // The blank item becomes -1, so the call below can pass a plain int.
    const int post = chosen.isNull() ? -1 : chosen.toInt();
    const SqlCondition statement =
        PersonList::phoneBookStatement(EdtCode->text(), EdtName->text(), post, CmbDuty->currentIndex());
    // a failing read leaves the grid empty (the grid logs it)
    DBGrid1->open(statement.sql, statement.values);
    LblCount->setText(QStringLiteral("合计：") + QString::number(DBGrid1->recordCount()));
}
