#pragma once

#include "xpLookFormUnit.h"
#include "timetable_setup/xpScheduleRestrictionList.h"

#include <QString>

class QLabel;
class TAdvGlowButton;
class TcxComboBox;
class TxpMemParamManager;

// The parts of one restriction list's query around the common inner part
// (the days and pairs texts of each restriction row, as x).
struct TRestrictionListQuery
{
    QString Table;
    QString Key;
    // Own columns after "Дата нач.", "Дата окон.", "День недели", "Пара".
    QString Columns;
    QString Joins;
    QString Conditions;
    // The shown columns besides the key and the four common ones.
    QString GroupBy;
    QString Order;
};
// The list query: the key, the dates, the days and pairs texts, the own
// columns; grouped over all shown columns, as the joins may repeat rows.
QString RestrictionListSQL(const TRestrictionListQuery &Query);

// The common frame of the three restriction lists: the filter panel with
// "Обновить", the button "Выписка", the statement's right check.
class TxpScheduleRestrictionLookForm : public TxpLookForm, public IxpScheduleRestrictionList
{
    Q_OBJECT
public:
    QWidget *FilterPanel = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    QLabel *TermLabel = nullptr;
    TcxComboBox *Term = nullptr;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString RestrictionTableName() const override { return TableName(); }
    qint32 RestrictionTermKey() const override;
    qint32 RestrictionSubjectKey() const override { return 0; }

    void RefreshButtonClick() { Refresh(); }
    virtual void PrintButtonClick() = 0;

protected:
    TxpScheduleRestrictionLookForm(QObject *Owner, const QString &Table, const QString &Key, const QString &Caption);
    // A label and a combo box on the filter panel.
    TcxComboBox *AddFilter(const char *Name, const QString &Caption, int Width);
    // The button row done: "Обновить" last on the filter panel.
    void FinishFilters();
    // "Нет" for the report warns and answers false.
    bool CanPrint(const QString &Report) const;
    // "Период" and "Уч. год" of the term; empty when it is not found.
    void AddTermParams(TxpMemParamManager &Params, qint32 TermKey) const;
    // The fill function, then the report with an empty second list.
    void RunStatement(const QString &FillSQL, const QString &Report, TxpMemParamManager &Params);
    static qint32 SelectedKey(const TcxComboBox *Combo);

    QString m_caption;
};

// "Выписки по преподавателям": the restrictions of teachers by term,
// cathedra, discipline and teacher.
class TxpScheduleTeacherLookForm : public TxpScheduleRestrictionLookForm
{
    Q_OBJECT
public:
    explicit TxpScheduleTeacherLookForm(QObject *Owner = nullptr);

    QLabel *CathedraLabel = nullptr;
    TcxComboBox *Cathedra = nullptr;
    QLabel *CourseLabel = nullptr;
    TcxComboBox *Course = nullptr;
    QLabel *TeacherLabel = nullptr;
    TcxComboBox *Teacher = nullptr;

    QString GetAccessSection() const override { return QStringLiteral("Выписки по преподавателям"); }
    qint32 RestrictionSubjectKey() const override { return SelectedKey(Teacher); }
    void GetSQL(QString &SQL) override;

    void FormShow() override;
    void FilterEditValueChanged(QObject *Sender);
    void PrintButtonClick() override;

    void FillCourses(qint32 CathedraKey);
    void FillTeachers();

    // The remembered keys of term, cathedra, course and teacher.
    qint32 RememberedKey(int Index) const { return m_keys[Index]; }

private:
    TcxComboBox *filter(int Index) const;
    qint32 m_keys[4] = {0, 0, 0, 0};
};

// "Выписки по аудиториям": the restrictions of rooms by term and room; the
// faculty, building and discipline narrow the room filter at show.
class TxpScheduleRoomLookForm : public TxpScheduleRestrictionLookForm
{
    Q_OBJECT
public:
    explicit TxpScheduleRoomLookForm(QObject *Owner = nullptr);

    QLabel *FacultyLabel = nullptr;
    TcxComboBox *Faculty = nullptr;
    QLabel *ObjectLabel = nullptr;
    TcxComboBox *TrainingFacilitesObject = nullptr;
    QLabel *CourseLabel = nullptr;
    TcxComboBox *Course = nullptr;
    QLabel *RoomLabel = nullptr;
    TcxComboBox *Room = nullptr;

    QString GetAccessSection() const override { return QStringLiteral("Выписки по аудиториям"); }
    qint32 RestrictionSubjectKey() const override { return SelectedKey(Room); }
    void GetSQL(QString &SQL) override;

    void FormShow() override;
    void FacultyPropertiesEditValueChanged();
    void FillRooms();
    void PrintButtonClick() override;
};

// "Выписки по дополнительным ограничениям": the restrictions of groups,
// streams and plans of a term.
class TxpScheduleGroupLookForm : public TxpScheduleRestrictionLookForm
{
    Q_OBJECT
public:
    explicit TxpScheduleGroupLookForm(QObject *Owner = nullptr);

    QString GetAccessSection() const override { return QStringLiteral("Выписки по дополнительным ограничениям"); }
    void GetSQL(QString &SQL) override;

    void FormShow() override;
    void TermPropertiesEditValueChanged();
    void PrintButtonClick() override;
};
