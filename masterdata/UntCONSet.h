#pragma once

#include "widgets/ModuleForm.h"

#include <QList>
#include <functional>

class EditableDataGrid;
class QLineEdit;
class QToolButton;

// "配置值": the parameters of `Sysbase`; only the values may be edited, and
// they are written together by "保存".  A new query (refresh, filter) drops
// edits not saved.
class TFrm_CONSet : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrm_CONSet(QWidget* parent = nullptr);

    QString logModule() const override;
    QString enterRemark() const override { return QStringLiteral("进入参数配置值"); }
    QString exitRemark() const override { return QStringLiteral("退出参数配置值"); }

    // Where "导出" writes; asks with a file dialog unless told otherwise.
    void setExportPathProvider(std::function<QString(const QString& title)> provider)
    {
        m_exportPath = std::move(provider);
    }

    QToolButton* BtnRefresh;
    QToolButton* BtnExport;
    QLineEdit* EdtFilter;
    QList<QToolButton*> QuickLabels;
    QToolButton* BtnSave;
    QToolButton* BtnExit;
    EditableDataGrid* DBGrid1;

public slots:
    void BtnRefreshClick();
    void BtnExportClick();
    void BtnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openQuery();
    void fitNoteColumn();

    std::function<QString(const QString&)> m_exportPath;
};
