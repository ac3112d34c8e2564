#pragma once

// The generation steps of the demonstration-database run: the organisation,
// rooms and people; the standards, curricula, teachers and learners; the
// school years, weeks and the timetable. They write through the form's
// statement operations, keep their ids in the form's id lists and mirror the
// structure in the form's model.

#include "DemoBaseFillFormUnit.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

class TDemoGenerator : public TDemoSteps
{
public:
    explicit TDemoGenerator(TDemoBaseFillForm &Form);

    // --- the steps the form calls
    void GenerateSchoolYears(TxpFindIndicatorForm *Indicator) override;
    void LoadStaffPool(TxpFindIndicatorForm *Indicator) override;
    void LoadPositions(TxpFindIndicatorForm *Indicator) override;
    void PrepareDisciplineNames(TxpFindIndicatorForm *Indicator) override;
    void PrepareSpecialityNames(TxpFindIndicatorForm *Indicator) override;
    void GenerateStandards(TxpFindIndicatorForm *Indicator) override;
    void GenerateFaculties(TxpFindIndicatorForm *Indicator) override;
    void GenerateBuildings(TxpFindIndicatorForm *Indicator) override;
    void GenerateCurricula(TxpFindIndicatorForm *Indicator) override;
    void GenerateTeachers(TxpFindIndicatorForm *Indicator) override;
    void GenerateLearners(TxpFindIndicatorForm *Indicator) override;
    void GenerateTimetable(TxpFindIndicatorForm *Indicator) override;
    void LoadFaculties(TxpFindIndicatorForm *Indicator) override;
    void LoadFreeDisciplines(TxpFindIndicatorForm *Indicator) override;
    void LoadRooms(TxpFindIndicatorForm *Indicator) override;
    void LoadDisciplineTeachers(TxpFindIndicatorForm *Indicator) override;

    // --- organisation, rooms and people
    void RandomFullName(bool Male, QString &FullName, QString &LastName, QString &FirstName, QString &MiddleName);
    QString RandomAddress();
    // Keys of the new persons joined by ",".
    QString GeneratePeople(int Count, bool Staff);
    // The next pool person, or a new staff person when the pool is used up.
    int StaffPerson();
    int NewDiscipline(int GroupId, QString &Name);
    int NewSpeciality(int DirectionId, QString &Text);
    void GenerateCathedras(TxpFindIndicatorForm *Indicator, TFaculty *Faculty, int Count);
    void GenerateGroups(TxpFindIndicatorForm *Indicator, TCathedra *Cathedra, TProf *Speciality, int Groups);
    void GenerateRooms(TxpFindIndicatorForm *Indicator, int BuildingId, int Building, int Count);
    int AddFacultyEmployee(int Division, int Person, int Order, int Kind, const QDate &Date);
    int AddCathedraEmployee(int Division, int Person, int Order, int Kind, const QDate &Date);
    void AddCathedraEmployees(int Cathedra, const QString &Keys, int Order, int Kind, const QDate &Date);
    int GenerateDivisionOrder(const QString &Number, const QString &Title, int Faculty, int Division,
                              const QDate &Date);

    // --- standards, curricula, teachers and learners
    void BuildSpecialityPlan(TxpFindIndicatorForm *Indicator, TProf *Speciality);
    int GenerateQualificationDemand(TxpFindIndicatorForm *Indicator, TProf *Speciality, int Reserve);
    int GenerateCurriculum(TxpFindIndicatorForm *Indicator, TProf *Speciality, int Demand);
    void GenerateLearnerOrders(TxpFindIndicatorForm *Indicator, int Year);
    void FillGroup(TxpFindIndicatorForm *Indicator, int Group, const QString &Name, int Course, int Learners);

    // --- school years, weeks and the timetable
    void GenerateWeeks(TxpFindIndicatorForm *Indicator, int SchoolYear, int Term, const QDate &First,
                       const QDate &Last, int &Counter);
    void BuildWeekTimetable(TxpFindIndicatorForm *Indicator, int SchoolYear, int Term, int Half);
    void PlaceGroupLessons(TxpFindIndicatorForm *Indicator, int Variant, TGroupPlan *Group,
                           const std::vector<int> &Periods);
    void LoadCathedras(TFaculty *Faculty);
    void LoadCathedraDisciplines(TCathedra *Cathedra);
    void LoadCathedraSpecialities(TCathedra *Cathedra);
    void LoadSpecialityGroups(TCathedra *Cathedra, TProf *Speciality);

private:
    using TRow = std::vector<QVariant>;
    std::vector<TRow> rows(const QString &Sql) const;
    int value(const QString &Sql);
    void exec(const QString &Sql);
    void log(const QString &Text);
    TDemoNamedIds namedIds(const QString &Sql) const;
    int positionFor(int Kind, int HeadPosition);
    int addEmployee(bool Faculty, int Division, int Person, int Order, int Kind, const QDate &Date);
    int currentYear() const;
    int yearOrder(int Year, bool Admission) const;

    TDemoBaseFillForm &m_form;
};

// The form with its generator, as the main window opens it.
std::unique_ptr<TDemoSteps> MakeDemoGenerator(TDemoBaseFillForm &Form);
