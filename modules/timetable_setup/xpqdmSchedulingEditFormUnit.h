#pragma once

// The record form of one lesson of the timetable editor's work table, and
// the busy checks of teachers and rooms that the weekly editor also calls.
// The editors open the form directly; it reads their cells and asks them
// through the two small interfaces below, so that this library never sees
// the editors' headers.

#include "DateUtils.h"
#include "xpEditFormUnit.h"

#include <QString>
#include <QVariant>
#include <QStringList>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class TcxCheckComboBox;
class TcxComboBox;
class TcxDBCheckBox;
class TLessonData;

// What the form reads of the editor's grid cell.
class IxpLessonCell
{
public:
    virtual ~IxpLessonCell() = default;
    // 2 by default, raised to the largest lesson's hours.
    virtual qint32 LessonCellHours() const = 0;
    virtual qint32 LessonCellGroupId() const = 0;
    // 0 when the cell has no week (the group term editor).
    virtual qint32 LessonCellWeekId() const = 0;
    virtual qint32 LessonCellDayOfWeek() const = 0;
    virtual qint32 LessonCellPeriod() const = 0;
    virtual std::vector<qint32> LessonCellExtraPeriods() const = 0;
    // Handed on to the topic dialog, which keeps it unused.
    virtual qint32 LessonCellFurtherKey() const = 0;
};

// What the form asks of the editor that opened it; its read-only state is
// the owner form's ReadOnly.
class IxpLessonEditOwner
{
public:
    virtual ~IxpLessonEditOwner() = default;
    // The weekly editor (its group list follows the discipline).
    virtual bool IsWeeklyLessonEditor() const = 0;
    // The school year selected in the editor.
    virtual qint32 LessonEditSchoolYear() const = 0;
};

// The busy checks: True when nothing is busy or the user answered Да.
bool CheckTeachersRoomsBusyByDate(TDateTime Date, qint32 GroupId, qint32 Period, const QString &TeacherIds,
                                  const QString &RoomIds, const QString &TeacherIds2, const QString &RoomIds2,
                                  qint32 Kind, qint32 CourseId, qint32 ThemeId, qint32 LessonId);
bool CheckTeachersRoomsBusyByVariant(qint32 VariantId, qint32 DayOfWeek, qint32 GroupId, qint32 Period,
                                     const QString &TeacherIds, const QString &RoomIds, const QString &TeacherIds2,
                                     const QString &RoomIds2, qint32 Kind, qint32 CourseId, qint32 ThemeId,
                                     qint32 RowId);
// The weekly editor's check before it extends a lesson over the next pair.
bool CheckBusyByDate(TDateTime Date, qint32 GroupId, qint32 Period, const QString &TeacherIds,
                     const QString &RoomIds);

class TxpqdmSchedulingEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpqdmSchedulingEditForm(QObject *Owner = nullptr);
    ~TxpqdmSchedulingEditForm() override;

    // --- controls, top to bottom
    QLabel *GroupNameCaption = nullptr;
    QLabel *GroupNameLabel = nullptr;
    QLabel *LessonLabel = nullptr;
    QLabel *PeriodNameLabel = nullptr;
    TcxComboBox *cbParts = nullptr;
    TcxComboBox *cxcbxPairType = nullptr;
    QCheckBox *cxRetake = nullptr;
    TcxComboBox *cxCbxCathedras = nullptr;
    QPushButton *AllCathedrasButton = nullptr;
    TcxComboBox *CourseEdit = nullptr;
    QPushButton *SelectCourse = nullptr;
    TcxComboBox *GroupEdit = nullptr;
    TcxCheckComboBox *TeacherEdit = nullptr;
    QPushButton *AllTeacherButton = nullptr;
    TcxCheckComboBox *RoomEdit = nullptr;
    QPushButton *AllRoomsButton = nullptr;
    QPushButton *AddTema = nullptr;
    TcxComboBox *cbOrganizations = nullptr;
    QPushButton *AllThemesButton = nullptr;
    QLineEdit *eLessonNumber = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    TcxComboBox *cxcbxStudyState = nullptr;
    TcxDBCheckBox *cbxIsWebinar = nullptr;
    QLineEdit *edtTeachetReplacement = nullptr;
    TcxComboBox *cxcbxCancelReason = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *cxLabel4 = nullptr;

    // --- fields
    IxpLessonCell *Cell = nullptr;
    TLessonData *Lesson = nullptr;
    qint32 SchoolYearId = 0;
    qint32 WeekId = 0;
    qint32 FacultyId = 0;
    qint32 SourceRowId = 0;
    // The opener fields other editors pass; the group term editor's OldTid
    // is the row the version was copied from.
    qint32 &OldTid = SourceRowId;
    qint32 TermId = 0;
    qint32 KursId = 0;
    bool GroupEnabled = true;
    bool FullDayKind = false;
    bool IndependentKind = false;
    bool AllCathedras = false;
    bool AllTeachers = false;
    bool AllRooms = false;
    bool AllThemes = false;
    bool HasCurriculum = false;
    qint32 LoadedThemeId = 0;
    qint32 LastThemeId = 0;
    qint32 LoadedStateId = 0;

    void ShowPeriods(IxpLessonCell *ACell, TLessonData *ALesson);

    // --- overrides, in their base classes' declaration order
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    // --- lists
    void FillLessonKinds();
    void FillCathedras(bool All);
    bool GroupHasCurriculum();
    void FillDisciplines(qint32 Cid);
    void FillGroups();
    void FillThemes(qint32 Cid, qint32 ThemeId, bool All);
    void FillTeachers(bool All, const QString &CurrentIds);
    void FillRooms(bool All, const QString &CurrentIds);
    void FillStates();
    void FillCancelReasons();
    void ShowTeacherBeforeReplacement();
    QString BuildPlanLessonsSQL(qint32 ThemeId, qint32 Kind);

    QString BuildCourseName();
    bool HasDuplicateLesson();
    bool HasGroupSubgroupClash();

    // The discipline: the tag of CourseEdit.
    qint32 CourseTag() const { return m_courseTag; }
    qint32 LessonNumberTag() const { return m_lessonNumberTag; }
    // The statements a save runs after the post (journal clean-up agreed in
    // the validation, the replacement bookkeeping, the arrays).
    const QStringList &PendingStatements() const { return m_pending; }

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void cxcbxPairTypePropertiesChange();
    void cxCbxCathedrasPropertiesChange();
    void AllCathedrasButtonClick();
    void CourseEditPropertiesCloseUp();
    void CourseEditExit();
    void CourseEditPropertiesButtonClick();
    void TeacherEditCloseUp();
    void TeacherEditItemClick();
    void AllTeacherButtonClick();
    void AllRoomsButtonClick();
    void FOrg_cxDBLookupComboBoxPropertiesChange();
    void AllThemesButtonClick();
    void AddTemaClick();
    void SpeedButton1Click();
    // False: the key is refused.
    bool eLessonNumberKeyPress(QChar Key);
    void cxcbxStudyStatePropertiesChange();
    void cxcbxCancelReasonPropertiesChange();
    void SaveButtonClick() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildControls();
    TField *field(const char *Name) const;
    qint32 fieldInt(const char *Name, qint32 Default = 0) const;
    bool writable() const;
    IxpLessonEditOwner *editOwner() const;
    qint32 cellGroup() const;
    qint32 cellWeek() const;
    qint32 cellHours() const;
    qint32 mainCathedraOf(qint32 Cid);
    qint32 metaCourseOf(qint32 Cid, qint32 None);
    QString curriculumDisciplinesSQL() const;
    QString planLessonText(qint32 DetailId);
    void setCourseTag(qint32 Tag);
    void setLessonNumber(qint32 Tag, const QString &Text, bool ReadOnlyEdit);
    void applyKindState();
    QString clashSQL(const QString &Condition) const;
    qint32 selectedState() const;
    bool abortSave(const QString &Message, QWidget *Focus);
    void restoreRow(const std::vector<QVariant> &Values, bool WasNew);

    qint32 m_courseTag = 0;
    qint32 m_lessonNumberTag = 0;
    QStringList m_pending;
    // The validation agreed to clear the lesson's journal topics and homework.
    bool m_journalClearPending = false;
};
