#pragma once

#include "VirtualStringTree.h"
#include "xpFormUnit.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

class QLabel;
class TAdvGlowButton;
class TcxComboBox;

namespace xp {
class TModuleRegistry;
}

// One row of the accounting grid: a kind of work, or a discipline under a
// kind kept per discipline.
struct MethodicalWorkRow
{
    QString Number;
    QString Name;
    // The kind's kid for a top row, the discipline's cid for a child row.
    qint32 Key = 0;
    // 0 yes/no, 1 a number.
    qint32 ValueType = 1;
    bool ByCourses = false;
    // A top row whose values are the sums of its discipline rows.
    bool HasChildren = false;
    qint32 Aid = 0;
    // As stored (ten-thousandths for numbers); -1 an unset yes/no.
    qint32 Plan = 0;
    qint32 Fact = 0;
    QString GroupsText;
    QList<qint32> Gids;
};

// "Учет методической работы": the planned and the done volume of the kinds
// of work of one section of the teacher's individual plan (Mode 0 to 4), per
// term, saved into methodical_work_accounting and printed.
class TxpMethodicalWorkForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpMethodicalWorkForm(QObject *Owner = nullptr);

    qint32 Mode = 0;

    TcxComboBox *SchoolYearEdit = nullptr;
    TcxComboBox *SemesterEdit = nullptr;
    QLabel *FacultyLabel = nullptr;
    TcxComboBox *FacultyEdit = nullptr;
    QLabel *CathedraLabel = nullptr;
    TcxComboBox *CathedraEdit = nullptr;
    QLabel *TeachersLabel = nullptr;
    TcxComboBox *cmbTeachers = nullptr;
    TcxComboBox *CourseEdit = nullptr;
    TVirtualStringTree *Grid = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // The keys of the last load.
    qint32 LoadedYear = 0;
    qint32 LoadedTerm = 0;
    qint32 LoadedEmployee = 0;
    qint32 LoadedCourse = 0;

    // The kind column's heading, the report's title and title2 by mode.
    static QString KindColumnTitle(qint32 Mode);
    static QString ReportTitle(qint32 Mode);
    static QString ReportTitle2(qint32 Mode);
    static MethodicalWorkRow *Row(PVirtualNode Node);

    void FormShow() override;
    bool IsAdministrator() const;
    void FillSchoolYears();
    void FillTerms();
    void FillFaculties();
    void FillCathedras(qint32 Faculty);
    void FillTeachers(qint32 Faculty, qint32 Cathedra);
    void FillCourses();
    void LoadDefaults();
    void LoadGrid();
    void SaveGrid();
    bool PrepareReport();
    void ChooseGroups(PVirtualNode Node);

    void RefreshButtonClick();
    void SaveButtonClick();
    void CancelButtonClick();
    void PrintButtonClick();
    void SchoolYearEditcxComboBoxPropertiesChange();
    void FacultyEditcxComboBoxPropertiesChange();
    void CathedraEditcxComboBoxPropertiesChange();
    void cmbTeacherscxComboBoxPropertiesChange();

    QString GridGetText(PVirtualNode Node, TColumnIndex Column) const;
    void GridNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text);
    bool GridEditing(PVirtualNode Node, TColumnIndex Column) const;

private:
    static qint32 keyOf(const TcxComboBox *Combo);
    static void selectKey(TcxComboBox *Combo, qint32 Key);
    void saveRow(MethodicalWorkRow &Row, qint32 Kind, qint32 Course, QString &Batch,
                 std::vector<std::pair<MethodicalWorkRow *, qint32>> &Inserted);
};

// The form under its class name; the request's Mode and Caption set it up.
void registerMethodicalWorkForm(xp::TModuleRegistry &Registry);
