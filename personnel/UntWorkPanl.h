#pragma once

#include "widgets/RegisterList.h"

class QToolButton;

// "工作计划": the list of work plans with 完成状态 (open, overdue, completed,
// completed late) among its filters; completed plans draw blue.  Beside the
// family's steps, "完成处理" opens an approved, uncompleted plan for its
// completion (right 103076).
class TFrmWorkPanl : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmWorkPanl(QWidget* parent = nullptr);

    static RegisterSpec listSpec();
    QList<int> rightsAsked() const override;

    QToolButton* BtnChuli = nullptr;  // 完成处理
    // Tests stand in for the completion dialog.
    void setStepEditor(std::function<void(int key)> editor) { m_stepEditor = std::move(editor); }

public slots:
    void BtnChuliClick();
    void updateRowButtons() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void(int key)> m_stepEditor;
    bool m_complete = false;  // right 103076
};
