#pragma once

// The options of the week timetable print: the template, the paper format
// and the two signature blocks, whose signers are remembered per user.

#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TqdmButtonEdit;

class TdlgSchedulePrintWeek : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgSchedulePrintWeek(QWidget *Owner = nullptr);
    ~TdlgSchedulePrintWeek() override;

    QComboBox *cbMode = nullptr;
    QComboBox *cbFormat = nullptr;
    QGroupBox *gbSign = nullptr;
    QCheckBox *cbAuthor = nullptr;
    TqdmButtonEdit *ListAuthor = nullptr;
    QLineEdit *RankAuthor = nullptr;
    QPlainTextEdit *AuthorPos = nullptr;
    QDateEdit *edtMakeDate = nullptr;
    QCheckBox *cbSignee = nullptr;
    TqdmButtonEdit *ListSignee = nullptr;
    QLineEdit *RankSignee = nullptr;
    QPlainTextEdit *SigneePos = nullptr;
    QDateEdit *edtSignDate = nullptr;
    QCheckBox *cbGroups = nullptr;
    QTreeWidget *clbGroups = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnCancel = nullptr;

    int SchoolYear = 0;
    int Course = 0;
    int Faculty = 0;
    int Week = 0;
    // The picked signers; not remembered, so 0 until a pick.
    int AuthorId = 0;
    int SigneeId = 0;

    void cbAuthorChange();
    void cbSigneeChange();
    void cbModeChange();
    void ListAuthorButtonClick();
    void ListSigneeButtonClick();
    void FormShow();
    void LoadSigners();
    void SaveSigners();
    // "0" and ",<gid>" per checked group; empty while the selection is off.
    QString GroupIds() const;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void buildUi();
    void applyEnabled();
    // The people picker; the chosen person fills the block.
    void pickSigner(int &PersonId, TqdmButtonEdit *Name, QLineEdit *Rank, QPlainTextEdit *Post);
};

// The template index (0 with the teacher, 1 without), -1 when cancelled.
int ExecuteSchedulePrintWeekDialog(int SchoolYear, int Course, int Faculty, int Week, QString &AuthorFIO,
                                   QString &AuthorRank, QString &AuthorPosition, QDate &MakeDate, QString &SigneeFIO,
                                   QString &SigneeRank, QString &SigneePosition, QDate &SignDate, QString &GroupIds,
                                   int &FormatIndex);
