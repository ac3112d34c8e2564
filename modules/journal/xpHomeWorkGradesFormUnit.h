#pragma once

#include "xpFormUnit.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QComboBox;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpTreeList;

namespace xp {
class TModuleRegistry;
}

// "Журнал домашней работы": per learner and homework of a term the homework
// grade (type 32), the deadline and the hand-in date, with the task and the
// files of the focused cell on the right.
class TxpHomeWorkGradesForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpHomeWorkGradesForm(QObject *Owner = nullptr);

    QWidget *fltPanel = nullptr;
    QComboBox *YearEdit = nullptr;
    QComboBox *TrimestrEdit = nullptr;
    QComboBox *cxCbxFacult = nullptr;
    QComboBox *cxCbxCath = nullptr;
    QComboBox *ClassNameEdit = nullptr;
    QComboBox *PredmetEdit = nullptr;
    QPushButton *RefreshButton = nullptr;
    TxpTreeList *HWGrades = nullptr;
    TcxTreeListColumn *HWMidColumn = nullptr;
    TcxTreeListColumn *HWFIOColumn = nullptr;
    QWidget *HWViewPnl = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPlainTextEdit *MemoTask = nullptr;
    QLineEdit *edtDeadLine = nullptr;
    QLineEdit *edtDone = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QListWidget *lbMaterials = nullptr;
    QPushButton *btnGetFile = nullptr;
    QPushButton *btnViewFile = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QListWidget *lbResults = nullptr;
    QPushButton *btnGetFilePersonal = nullptr;
    QPushButton *btnViewFilePersonal = nullptr;
    QPushButton *CancelButton = nullptr;
    QFileDialog *SaveDialog1 = nullptr;

    void FormShow() override;

    void SelectCurrentPeriod();
    void FillFaculties();
    void FillSchoolYears();
    void FillTerms();
    void FillCathedras();
    void FillGroups();
    void FillDisciplines();
    void LoadJournal();
    void ShowCellDetails();
    // The store path of a list item; empty for an unknown source.
    QString FilePathOf(const QListWidget *List, int Source, const QString &Name) const;
    void GetFile(QListWidget *List);
    void ViewFile(QListWidget *List);
    // The change events of the grade and hand-in cell editors.
    void SaveGrade(QObject *Sender);
    void SaveDone(QObject *Sender);

    // The homework band whose column 0 carries the key.
    TcxTreeListBand *BandOfHomework(qint64 Hwid) const;
    // Columns 5 to 7 of a band, found by their tags 2, 0, 1.
    static TcxTreeListColumn *BandColumnByTag(TcxTreeListBand *Band, qint64 Tag);
    TcxTreeListNode *RowOfLearner(qint64 Mid) const;

    const QString &Access() const { return m_access; }
    bool CanGrade() const { return m_canGrade; }
    // The lesson set of a term, and of the term's school year.
    QString TermLessons(qint64 Term) const;
    QString TermLessonsOfYear(qint64 Year) const;

private:
    void cascade(QComboBox *Combo, const std::function<void()> &Handler);
    void fillAndSelectFirst(QComboBox *Combo, const QString &Sql, const std::function<void()> &Handler);
    void connectCellEditor(TcxTreeListColumn *Column, QObject *Editor, bool Grade);
    qint32 userMid() const;
    bool focusedHomework(TcxTreeListNode *&Row, TcxTreeListBand *&Band) const;

    QString m_access;
    QDate m_today;
    bool m_canGrade = false;
    qint64 m_mid = 0;
    qint64 m_sheid = 0;
    qint64 m_weekId = 0;
};

void registerHomeWorkGradesForm(xp::TModuleRegistry &Registry);
