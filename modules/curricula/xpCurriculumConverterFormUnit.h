#pragma once

// Converts a curriculum, a working programme or a thematic plan from the
// thirteen old lesson types to the lesson classes of its programme, by a
// mapping the user edits (kept per curriculum in curr_event_assign).

#include "xpFormUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class TAdvGlowButton;

constexpr int PastLessonTypesVersion = 1;
constexpr int NewLessonTypesVersion = 2;

class TxpCurriculumConverterForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCurriculumConverterForm(QObject *Owner = nullptr);
    ~TxpCurriculumConverterForm() override;

    // 0 curriculum, 1 working programme, 2 thematic plan.
    int Mode = 0;
    int ObjectId() const { return m_objectId; }
    QStringList NewClassNames;
    QList<int> NewClassIds;

    // --- components
    QLabel *Label1 = nullptr;
    QLabel *LabelPlanName = nullptr;
    QLabel *LabelPast = nullptr;
    QLabel *LabelPastVersion = nullptr;
    QLabel *LabelNew = nullptr;
    QLabel *LabelNewVersion = nullptr;
    QLabel *LabelHint = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    // Column 0 the old type, column 1 the class name with its id (Qt::UserRole, 0 none).
    QTableWidget *TypesGrid = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // The old types in their order, and the column of each (index 0..12).
    static const QStringList &OldLessonTypes();
    static QString OldTypeColumn(int Index);

    void SetObjectId(int Id);
    void LoadHeader();
    void FillOldTypes();
    void LoadNewClasses();
    void LoadClassList(const QString &PreparationStructure);
    int FindMappingSource(int CurriculumId);
    void LoadMapping(int CurriculumId);
    void SetupGrid();
    void ConvertCurriculum();
    void ConvertWorkProgram();
    void ConvertTemaPlan();
    void SaveMapping(int CurriculumId);

    // The class id of a grid row, 0 when not mapped.
    int MappedClass(int Row) const;
    // What the user's choice in column 1 does (also the editor's commit).
    void SetMappedClass(int Row, int ClassId);

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void SaveButtonClick();
    void CancelButtonClick();
    void TypesGridCellEditing(QComboBox *Editor, int Row);
    void TypesGridCellEdited(QComboBox *Editor, int Row);
    void TypesGridClick() {}
    void RenderChanged() {}

private:
    void buildUi();
    int m_objectId = 0;
};
