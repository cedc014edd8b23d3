#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class TBtnImage;

// The login form: picks an operator, checks the password and fills the login
// state.  Shown modally before the main window exists.
class TFrm_login : public QDialog
{
    Q_OBJECT
public:
    // How the form ended: a successful login (or a refused terminal, see
    // LoginOK), or the program is to end.
    enum class Outcome { Open, OK, EndProgram };

    explicit TFrm_login(QWidget* parent = nullptr);

    Outcome outcome() const { return m_outcome; }
    // The words of this start's own upgrade of the private server when it
    // failed: the refusal of a company whose steps differ from the
    // program's then names them too.
    void setUpgradeFailure(const QString& words) { m_upgradeFailure = words; }
    int failureCount() const { return m_failures; }

public slots:
    void FormShow();
    void idExit();
    void Image2Click();
    void Image4Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finish(Outcome outcome);
    void parseChosenOperator();
    // The list row of an operator id (any letter case); -1 when not listed.
    int operatorIndex(const QString& operatorId) const;

    QComboBox* id = nullptr;
    QLineEdit* pwd = nullptr;
    QLabel* Label4 = nullptr;
    TBtnImage* Image2 = nullptr;
    TBtnImage* Image4 = nullptr;

    QString m_chosenId;
    QString m_chosenName;
    QString m_upgradeFailure;
    int m_failures = 0;
    bool m_shown = false;
    Outcome m_outcome = Outcome::Open;
};
