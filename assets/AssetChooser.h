#pragma once

#include "masterdata/DisposalEdit.h"

#include <QHash>

class DictComboBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The asset chooser of the disposal and change dialogs: the code among the
// assets in use (`SelectAsset`, width 450) and "资产信息>>", the asset as the
// asset dialog shows it (dates before 1901-01-02 empty, 购买日期 and 登记日期
// today then; the figures as stored, the monthly amount too, so that a
// change saved untouched keeps them).  Everything is
// for reading unless `setChangeable(true)`: then 所属部门 (with its picker),
// 存放位置, 使用情况, 折旧方式, 资产金额, 总折月份, 总工作量, 已工作量,
// 工作量值, 预计残值, 残值率 and 备注 take input, and typing derives the
// figures again: the amount the net value, rate and monthly amount; the
// months or the residual value the rate and monthly amount; the residual
// rate the monthly amount.
class TAssetChooser : public ItemChooser
{
    Q_OBJECT
public:
    explicit TAssetChooser(QWidget* parent = nullptr);

    void setChangeable(bool changeable);
    // The box of a column of FixedListInfo (MonthDepMoneys: the monthly
    // amount), or nullptr.
    QWidget* box(const QString& column) const { return m_boxes.value(column); }
    QLineEdit* edit(const QString& column) const;
    // The text of a line edit or combo box (trimmed), the memo's text.
    QString text(const QString& column) const;
    // The net value (SyuMoneys) or monthly amount (MonthDepMoneys) to store:
    // as read, or as typing derived it at four places (its box shows two).
    QVariant figure(const QString& column) const;

    DictComboBox* FixCome;
    DictComboBox* AddType;
    DictComboBox* ShiyongType;
    QComboBox* DepartID;
    QPushButton* BtnDepart;
    QComboBox* ZheOldType;
    QPlainTextEdit* Note;

    static const QStringList& ChangeableColumns();

protected:
    int findInUse(const QString& code) override;
    bool fillInfo(int id, QString* code, QString* version) override;
    void clearInfo() override;
    TDropDownPicker* openPicker(QLineEdit* edit) override;
    QString readFailedText() const override { return QStringLiteral("读取资产信息失败！"); }

private:
    void recalcNet();
    void recalcRate();
    void recalcMonthly();

    QHash<QString, QWidget*> m_boxes;  // by column
    QVariant m_net, m_monthly;
    bool m_loading = false;
};
