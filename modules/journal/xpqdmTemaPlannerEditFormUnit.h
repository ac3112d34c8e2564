#pragma once

// "Тема занятия": the planned (plan mode) or conducted (fact mode)
// description of one lesson occurrence (sheid, week_id): kind, topic, the
// lesson of the approved thematic plan it follows, numbers, texts, parts,
// documents, homework text and the learners' e-tests. The journals create it
// with CreatePlanOrFact, set the values below, show it modally and read
// Changed (a save closes with the result of a cancel).

#include "StringList.h"
#include "xpFormUnit.h"

#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class TcxCheckBox;
class TcxComboBox;
class TcxMemo;
class TcxPageControl;
class TcxTabSheet;
class TcxTextEdit;
class TqdmQuery;
class TETestExchange;
class TLessonPartsPlan;
class TxpFilesFrame;

class TxpqdmTemaPlannerEditForm : public TxpForm
{
    Q_OBJECT
public:
    static TxpqdmTemaPlannerEditForm *CreatePlanOrFact(QObject *Owner, bool PlanMode);
    ~TxpqdmTemaPlannerEditForm() override;

    // --- set by the opener
    int Sheid = 0;
    int WeekId = 0;
    int TermId = 0;
    QString LessonSheids;
    bool Editable = true;
    bool HasControlGrades = false;
    TStringList *Students = nullptr;
    // The journals edit the homework in their own editor: the topic's first
    // page only.
    void HideHomeworkPage();

    // --- read by the opener
    int EventTypeId = 0;
    QString HeaderText;

    bool PlanMode() const { return m_planMode; }
    const QString &ModuleTable() const { return m_table; }
    const QString &ModuleKey() const { return m_keyField; }
    int RecordKey() const { return m_recordKey; }
    int TopicId() const { return m_topicId; }
    int PlanLessonId() const { return m_planLessonId; }
    bool SingleOccurrence() const { return m_single; }
    bool PlanLessonTaken() const { return m_planLessonTaken; }
    bool Cleared() const { return m_cleared; }

    // --- components
    TcxPageControl *cxpagePlanAndHomeWork = nullptr;
    TcxTabSheet *cxPlannerTabSheet = nullptr;
    TcxTabSheet *PlanPage = nullptr;
    TcxTabSheet *cxHomeWorkTabSheet = nullptr;
    TcxTabSheet *BooksPage = nullptr;
    TcxTabSheet *ResoursePage = nullptr;
    TcxTabSheet *cxFilesTabSheet = nullptr;
    TcxTabSheet *eTestPage = nullptr;
    QLabel *lDate = nullptr;
    QLabel *lPeriod = nullptr;
    QLabel *lRoom = nullptr;
    QLabel *lGroup = nullptr;
    QLabel *lTeacher = nullptr;
    QLabel *lCathedra = nullptr;
    QLabel *PredmetLabel = nullptr;
    TcxComboBox *EventTypeEdit = nullptr;
    TcxCheckBox *IsControlEdit = nullptr;
    TcxCheckBox *cbSecret = nullptr;
    TcxCheckBox *IsOpenEdit = nullptr;
    TcxCheckBox *IsDiagnosticEdit = nullptr;
    TcxTextEdit *cxedtWorkCount = nullptr;
    TcxTextEdit *EdtLessonNum = nullptr;
    TcxTextEdit *cxTemaNum = nullptr;
    TcxComboBox *cbOrganizations = nullptr;
    TcxCheckBox *cbAllThemes = nullptr;
    QPushButton *AddThemeButton = nullptr;
    QPushButton *ThemeSelect = nullptr;
    TcxTextEdit *planTema = nullptr;
    TcxMemo *edtContent = nullptr;
    TcxMemo *edtQuestions = nullptr;
    TcxMemo *edtMethodical = nullptr;
    TLessonPartsPlan *Parts = nullptr;
    TcxMemo *HomeWorkMemo = nullptr;
    TxpFilesFrame *HWFiles = nullptr;
    TcxMemo *edtBooks = nullptr;
    TcxMemo *edtAdditionalBooks = nullptr;
    TcxMemo *edtOfficialBooks = nullptr;
    TcxMemo *edtEquipment = nullptr;
    TcxMemo *edtTestEquipment = nullptr;
    QWidget *Panel11 = nullptr;
    TxpFilesFrame *FilesT = nullptr;
    TxpFilesFrame *FilesS = nullptr;
    TETestExchange *ETest = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *DeleteButton = nullptr;

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void OkButtonClick();
    void CancelButtonClick();
    void DeleteButtonClick();
    void ThemeSelectClick();
    void cbAllThemesClick();
    void AddThemeButtonClick();
    void cbOrganizationscxComboBoxPropertiesEditValueChanged();
    void cxpagePlanAndHomeWorkChange();
    void cxFilesTabSheetResize();
    // Filters of the key presses: the key to use, the null character to drop it.
    QChar EdtLessonNumKeyPress(QChar Key) const;
    QChar cxedtWorkCountKeyPress(QChar Key) const;

    // --- operations
    void LoadLesson();
    void ShowLessonData(int PlanLessonId, bool FromPlan);
    void FillEventTypes(int LessonType, int Kind);
    void FillTopics(int Topic, bool All);
    // False when the work count was refused; a failing statement raises and
    // leaves the dialog's keys as they were.
    bool SaveLesson();
    QString BuildModuleStatement() const;
    void SaveHomeWork(int Lesson, int Week);
    bool pageShown(QWidget *Page) const;
    void DeleteLessonFiles();
    void DeleteLessonRecord();
    // kind 0 planner, 1 lesson detail, 2 homework.
    QString GetFolderPath(int Kind) const;
    void LoadLessonFiles(bool CopyFromPlan);
    void LoadHomeworkFiles();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ReadTopicTexts(TqdmQuery &q);
    TxpqdmTemaPlannerEditForm(QObject *Owner, bool PlanMode);
    void buildUi();
    void loadHeader();
    void syncPeriods(const QString &Siblings);
    QString periodSiblings() const;
    // The FROM and WHERE of the approved plan of the occurrence's discipline.
    QString planChainSql() const;
    void addFolders(TxpFilesFrame *Frame, const QList<QPair<QString, bool>> &Folders);

    bool m_planMode = true;
    QString m_table;
    QString m_keyField;
    int m_recordKey = 0;
    int m_kind = 0;
    int m_topicId = 0;
    int m_planLessonId = 0;
    int m_lessonType = 0;
    int m_lessonNumber = 0;
    int m_temaNum = 0;
    bool m_control = false;
    QString m_tema, m_content, m_questions, m_methodical, m_books, m_additionalBooks, m_officialBooks, m_equipment,
        m_testEquipment, m_homework;
    bool m_single = false;
    bool m_cleared = false;
    bool m_planLessonTaken = true;
};
