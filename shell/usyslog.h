#pragma once

#include "shell/SysLogService.h"
#include "widgets/ModuleForm.h"

#include <QDialog>
#include <QTime>
#include <functional>
#include <optional>

class DataGrid;
class ListToolbar;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// "查询条件设置": operator (an id or a name; its button lists the operators),
// a part of the remark and the date range, ten days back from now.
class TFrm_syslog_query : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_syslog_query(QWidget* parent = nullptr);

    // The conditions entered; valid after "确定(&O)".
    SysLog::Conditions conditions() const;

    QLineEdit* EdtOperator;
    QToolButton* BtnOperator;
    QLineEdit* EdtRemark;
    QDateTimeEdit* DateFrom;
    QDateTimeEdit* DateTo;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

public slots:
    void BtnOperatorClick();
    void BtnOKClick();

private:
    QString m_operatorId;
    QTime m_fromTime;
    QTime m_toTime;
};

// "系统日志": the operation log, newest first, with query, delete, clear and
// export.  Erasing needs the delete right, export the export right.  The
// viewer writes no entry or exit rows of its own.
class Tfrm_syslog : public ModuleForm
{
    Q_OBJECT
public:
    explicit Tfrm_syslog(QWidget* parent = nullptr);

    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

    // What "查询" asks: the dialog unless a test stands in; nullopt = "返回(&C)".
    using QueryProvider = std::function<std::optional<SysLog::Conditions>()>;
    void setQueryProvider(QueryProvider provider) { m_queryProvider = std::move(provider); }

    ListToolbar* Toolbar;
    QToolButton* BtnClear;
    QToolButton* BtnDelete;
    QToolButton* BtnQuery;
    QToolButton* BtnRefresh;
    QToolButton* BtnExport;
    DataGrid* DBGrid1;

public slots:
    void RefreshClick();
    void QueryClick();
    void DeleteClick();
    void ClearClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    bool openList(const SqlCondition& list, const QString& procTag, const QString& note);
    void updateButtons();
    void updateDeleteButton();

    QueryProvider m_queryProvider;
    bool m_shown = false;
};
