#include "xpCurriculumConverterFormUnit.h"

#include "AdvGlowButton.h"
#include "CurriculumFormat.h"
#include "Format.h"
#include "TextUtils.h"
#include "VarUtils.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int ConverterOldTypeCount = 13;

const char *const ConverterOldTypeColumns[ConverterOldTypeCount] = {
    "lecturing",  "seminar",     "laboratory_works",  "practical_training", "group_exercises",
    "group_classes", "tactical_exercises", "war_games", "course_work", "control_work",
    "ind_with_lecturer", "test", "interm_test"};

QString converterString(const QString &Sql)
{
    QString text;
    dataModule().GetStringFromSQL(text, Sql);
    return text;
}

// The in-place combo of column 1: filled and read back by the form.
class ConverterClassDelegate : public QStyledItemDelegate
{
public:
    ConverterClassDelegate(TxpCurriculumConverterForm *Form) : QStyledItemDelegate(Form), m_form(Form) {}

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &Index) const override
    {
        if (Index.column() != 1)
            return nullptr;
        auto *combo = new QComboBox(Parent);
        combo->setObjectName(QStringLiteral("TypesGridCombo"));
        return combo;
    }
    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(Editor))
            m_form->TypesGridCellEditing(combo, Index.row());
    }
    // The grid keeps what the form puts into the cell, not the editor's text.
    void setModelData(QWidget *Editor, QAbstractItemModel *, const QModelIndex &Index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(Editor))
            m_form->TypesGridCellEdited(combo, Index.row());
    }

private:
    TxpCurriculumConverterForm *m_form;
};

} // namespace

TxpCurriculumConverterForm::TxpCurriculumConverterForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpCurriculumConverterForm::~TxpCurriculumConverterForm() = default;

void TxpCurriculumConverterForm::buildUi()
{
    setObjectName(QStringLiteral("xpCurriculumConverterForm"));
    setWindowTitle(QStringLiteral("Обновить учебный план до новой версии"));
    auto *root = new QVBoxLayout(ClientArea());
    auto label = [this](const char *Name, const QString &Caption) {
        auto *l = new QLabel(Caption, ClientArea());
        l->setObjectName(QLatin1String(Name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Обновление учебного плана"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    root->addWidget(Label1);
    LabelPlanName = label("LabelPlanName", QStringLiteral("LabelPlanName"));
    root->addWidget(LabelPlanName);
    auto *versions = new QGridLayout;
    LabelPast = label("LabelPast", QStringLiteral("Предыдущая версия:"));
    LabelPastVersion = label("LabelPastVersion", QStringLiteral("1"));
    LabelNew = label("LabelNew", QStringLiteral("Новая версия:"));
    LabelNewVersion = label("LabelNewVersion", QStringLiteral("12"));
    versions->addWidget(LabelPast, 0, 0);
    versions->addWidget(LabelPastVersion, 0, 1);
    versions->addWidget(LabelNew, 1, 0);
    versions->addWidget(LabelNewVersion, 1, 1);
    versions->setColumnStretch(2, 1);
    root->addLayout(versions);
    LabelHint = label("LabelHint", QStringLiteral("Сопоставьте значения из левого столбца с новыми значениями из правого столбца"));
    root->addWidget(LabelHint);
    TypesGrid = new QTableWidget(0, 2, ClientArea());
    TypesGrid->setObjectName(QStringLiteral("TypesGrid"));
    TypesGrid->verticalHeader()->setVisible(false);
    TypesGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TypesGrid->setItemDelegate(new ConverterClassDelegate(this));
    TypesGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                               | QAbstractItemView::EditKeyPressed);
    root->addWidget(TypesGrid, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Безопасный перенос данных"), ClientArea());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    root->addWidget(CheckBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setCaption(QStringLiteral("Сохранить"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCaption(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    connect(SaveButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    connect(TypesGrid, &QTableWidget::cellClicked, this, [this] { TypesGridClick(); });
    resize(640, 520);
}

const QStringList &TxpCurriculumConverterForm::OldLessonTypes()
{
    static const QStringList types = {QStringLiteral("Лекция"),
                                      QStringLiteral("Семинар"),
                                      QStringLiteral("Лабораторная работа"),
                                      QStringLiteral("Практические занятия"),
                                      QStringLiteral("Группое упражнение"),
                                      QStringLiteral("Групповое занятие"),
                                      QStringLiteral("Тактические (тактико-специ- альные) занятия и учения"),
                                      QStringLiteral("КШУ, военные (военно- специальные) игры"),
                                      QStringLiteral("Курсовой проект, работа"),
                                      QStringLiteral("Контрольная работа"),
                                      QStringLiteral("Самостоятельное занятие под руководством преподавателя"),
                                      QStringLiteral("Зачет без оценки"),
                                      QStringLiteral("Зачет вне сессии")};
    return types;
}

QString TxpCurriculumConverterForm::OldTypeColumn(int Index)
{
    if (Index < 0 || Index >= ConverterOldTypeCount)
        return QString();
    return QLatin1String(ConverterOldTypeColumns[Index]);
}

void TxpCurriculumConverterForm::FormCreate()
{
    TxpForm::FormCreate();
    m_objectId = 0;
    TypesGrid->setRowCount(0);
    TypesGrid->setColumnCount(2);
}

void TxpCurriculumConverterForm::FormShow()
{
    TxpForm::FormShow();
    SetupGrid();
}

void TxpCurriculumConverterForm::SetObjectId(int Id)
{
    if (Id == m_objectId)
        return;
    m_objectId = Id;
    if (Id != 0)
        LoadHeader();
}

void TxpCurriculumConverterForm::LoadHeader()
{
    struct TModeTexts
    {
        const char *Caption, *Label, *Sql, *Name, *Version;
    };
    static const TModeTexts modes[3] = {
        {"Обновить учебный план до новой версии", "Обновление учебного плана",
         " SELECT cname, lazarus_version  FROM curriculum  WHERE idcurriculum = ", "cname", "lazarus_version"},
        {"Обновить РПД до новой версии", "Обновление рабочей программы",
         " SELECT title, version  FROM curriculum_course  WHERE id_curriculum_course = ", "title", "version"},
        {"Обновить тематический план до новой версии", "Обновление тематического плана",
         " SELECT name, ver  FROM course_tema_plan  WHERE id = ", "name", "ver"},
    };
    const TModeTexts &m = modes[qBound(0, Mode, 2)];
    setWindowTitle(QString::fromUtf8(m.Caption));
    Label1->setText(QString::fromUtf8(m.Label));
    std::unique_ptr<TqdmQuery> row = dataModule().CreateDataSetFromSQL(QString::fromLatin1(m.Sql) + QString::number(m_objectId));
    if (row && !row->Eof()) {
        LabelPlanName->setText(row->FieldByName(QString::fromLatin1(m.Name))->AsString());
        LabelPastVersion->setText(row->FieldByName(QString::fromLatin1(m.Version))->AsString());
        LabelNewVersion->setText(QString::number(CurriculumFormatVersion));
    }
    // The thematic plan is converted one way only.
    CheckBox1->setVisible(Mode != 2);
}

void TxpCurriculumConverterForm::FillOldTypes()
{
    const QStringList &types = OldLessonTypes();
    TypesGrid->setRowCount(qMax(TypesGrid->rowCount(), int(types.size())));
    for (int i = 0; i < types.size(); ++i) {
        auto *item = new QTableWidgetItem(types[i]);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        TypesGrid->setItem(i, 0, item);
        if (!TypesGrid->item(i, 1)) {
            auto *cell = new QTableWidgetItem(QString());
            cell->setData(Qt::UserRole, 0);
            TypesGrid->setItem(i, 1, cell);
        }
    }
}

void TxpCurriculumConverterForm::SetupGrid()
{
    if (PastLessonTypesVersion == 1) {
        FillOldTypes();
        TypesGrid->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Предыдущие виды учебных занятий")));
    }
    if (NewLessonTypesVersion == 2) {
        LoadNewClasses();
        TypesGrid->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Новые виды учебных занятий")));
    }
}

void TxpCurriculumConverterForm::LoadNewClasses()
{
    const QString structureChain = QStringLiteral(
        " JOIN qualif_demands q ON q.q_demand_id = clm.q_demand_id JOIN militaryprofession m ON m.mpid = q.mpid "
        "JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id JOIN preparation_structure ps ON ps.ps_id = e.program_level ");
    int programme = 0;
    if (Mode == 1)
        programme = m_objectId;
    else if (Mode == 2)
        programme = converterString(QStringLiteral("SELECT COALESCE(id_curriculum_course, 0) FROM course_tema_plan WHERE id = ")
                                    + QString::number(m_objectId))
                        .toInt();
    QString ps;
    if (Mode == 0)
        ps = converterString(QStringLiteral("SELECT ps.ps_id FROM curriculum clm") + structureChain
                             + QStringLiteral("where clm.idcurriculum= ") + QString::number(m_objectId));
    else
        ps = converterString(QStringLiteral("SELECT ps.ps_id FROM curriculum_course cc JOIN curriculum_detail cd ON "
                                            "cd.id_curr_detail = cc.id_curr_detail JOIN curriculum clm ON clm.idcurriculum = "
                                            "cd.idcurriculum")
                             + structureChain + QStringLiteral("where cc.id_curriculum_course = ") + QString::number(programme));
    if (ps.isEmpty())
        ps = QStringLiteral("0");
    LoadClassList(QString::number(ps.toInt()));
    int source = 0;
    if (Mode == 0)
        source = FindMappingSource(m_objectId);
    else
        source = converterString(QStringLiteral("SELECT cd.idcurriculum FROM curriculum_course cc JOIN curriculum_detail cd ON "
                                                "cd.id_curr_detail = cc.id_curr_detail WHERE cc.id_curriculum_course = ")
                                 + QString::number(programme))
                     .toInt();
    if (source != 0)
        LoadMapping(source);
}

void TxpCurriculumConverterForm::LoadClassList(const QString &PreparationStructure)
{
    NewClassNames.clear();
    NewClassIds.clear();
    std::unique_ptr<TqdmQuery> rows = dataModule().CreateDataSetFromSQL(
        QStringLiteral(" SELECT typeid, typename FROM eventtools lc  JOIN program_lesson_classes p ON p.lesson_class=lc.typeid "
                       "and p.active and p.ps_id= ")
        + PreparationStructure
        + QStringLiteral(" WHERE lc.typeid NOT IN (SELECT lesson_class FROM program_lesson_classes WHERE NOT active and ps_id=")
        + PreparationStructure + QStringLiteral(") ") + QStringLiteral(" ORDER BY  p.sorting "));
    for (; rows && !rows->Eof(); rows->Next()) {
        NewClassIds.append(rows->FieldByName(u"typeid")->AsInteger());
        NewClassNames.append(rows->FieldByName(u"typename")->AsString());
    }
}

int TxpCurriculumConverterForm::FindMappingSource(int CurriculumId)
{
    if (converterString(QStringLiteral("SELECT COUNT(*) FROM curr_event_assign WHERE idcurriculum = ")
                        + QString::number(CurriculumId))
            .toInt()
        != 0)
        return CurriculumId;
    // The curriculum with the most stored rows of classes active for this
    // curriculum's structure.
    const QString structure = xp::format(
        QStringLiteral("(SELECT e.program_level FROM curriculum clm JOIN qualif_demands q ON q.q_demand_id = clm.q_demand_id "
                       "JOIN militaryprofession m ON m.mpid = q.mpid JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id "
                       "WHERE clm.idcurriculum = %d)"),
        {CurriculumId});
    return converterString(
               xp::format(QStringLiteral("WITH cnt AS (SELECT a.idcurriculum, count(*) AS n FROM curr_event_assign a "
                                         "JOIN program_lesson_classes p ON p.lesson_class = a.typeid AND p.active "
                                         "AND p.ps_id = %0:s GROUP BY a.idcurriculum) "
                                         "SELECT idcurriculum FROM cnt WHERE n = (SELECT max(n) FROM cnt) LIMIT 1"),
                          {structure}))
        .toInt();
}

void TxpCurriculumConverterForm::LoadMapping(int CurriculumId)
{
    std::unique_ptr<TqdmQuery> rows = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT typeid, arrayid FROM curr_event_assign WHERE idcurriculum = ") + QString::number(CurriculumId));
    for (; rows && !rows->Eof(); rows->Next()) {
        const int row = rows->FieldByName(u"arrayid")->AsInteger();
        const int typeId = rows->FieldByName(u"typeid")->AsInteger();
        if (row < 0 || row >= TypesGrid->rowCount() || row >= ConverterOldTypeCount)
            continue;
        QTableWidgetItem *cell = TypesGrid->item(row, 1);
        cell->setData(Qt::UserRole, typeId);
        // A class no longer active for the structure keeps its id, unnamed.
        const int at = NewClassIds.indexOf(typeId);
        if (at >= 0)
            cell->setText(NewClassNames[at]);
    }
}

int TxpCurriculumConverterForm::MappedClass(int Row) const
{
    const QTableWidgetItem *cell = TypesGrid->item(Row, 1);
    return cell ? cell->data(Qt::UserRole).toInt() : 0;
}

void TxpCurriculumConverterForm::SetMappedClass(int Row, int ClassId)
{
    QTableWidgetItem *cell = TypesGrid->item(Row, 1);
    if (!cell)
        return;
    const int at = NewClassIds.indexOf(ClassId);
    cell->setText(at >= 0 ? NewClassNames[at] : QString());
    cell->setData(Qt::UserRole, at >= 0 ? ClassId : 0);
}

void TxpCurriculumConverterForm::TypesGridCellEditing(QComboBox *Editor, int Row)
{
    Editor->clear();
    for (int i = 0; i < NewClassNames.size(); ++i)
        Editor->addItem(NewClassNames[i], NewClassIds[i]);
    const QTableWidgetItem *cell = TypesGrid->item(Row, 1);
    Editor->setCurrentIndex(cell ? Editor->findText(cell->text(), Qt::MatchExactly) : -1);
}

void TxpCurriculumConverterForm::TypesGridCellEdited(QComboBox *Editor, int Row)
{
    QTableWidgetItem *cell = TypesGrid->item(Row, 1);
    if (!cell)
        return;
    const QString text = Editor->currentIndex() >= 0 ? Editor->currentText() : QString();
    cell->setText(text);
    cell->setData(Qt::UserRole, text.isEmpty() ? 0 : Editor->currentData().toInt());
}

void TxpCurriculumConverterForm::SaveButtonClick()
{
    static const char *const questions[3] = {"Вы действительно хотите обновить учебный план?",
                                             "Вы действительно хотите обновить рабочий план?",
                                             "Вы действительно хотите обновить тематический план?"};
    const TModalResult answer = ConfirmYesNoCancel(QString::fromUtf8(questions[qBound(0, Mode, 2)]));
    // Only a conversion that ran reports success to the caller.
    if (answer != mrYes || PastLessonTypesVersion != 1 || NewLessonTypesVersion != 2) {
        SetModalResult(mrCancel);
        return;
    }
    if (Mode == 0)
        ConvertCurriculum();
    else if (Mode == 1)
        ConvertWorkProgram();
    else
        ConvertTemaPlan();
    SetModalResult(mrOk);
}

void TxpCurriculumConverterForm::CancelButtonClick()
{
    SetModalResult(mrCancel);
}

void TxpCurriculumConverterForm::ConvertCurriculum()
{
    const int c = m_objectId;
    if (c == 0)
        return;
    QString sql;
    const bool keeping = CheckBox1->isChecked();
    if (!keeping)
        sql = QStringLiteral(" DELETE FROM curr_detail_assign WHERE idcurriculum = ") + QString::number(c) + QStringLiteral("; ");
    for (int i = 0; i < qMin(TypesGrid->rowCount(), ConverterOldTypeCount); ++i) {
        const int cls = MappedClass(i);
        if (cls == 0)
            continue;
        if (keeping)
            sql += xp::format(QStringLiteral(" INSERT INTO curr_detail_assign(cid, idcurriculum, lesson_class, units)  SELECT cid, "
                                             "%0:d, %1:d, %2:s FROM curriculum_detail d  WHERE idcurriculum = %0:d        AND "
                                             "NOT EXISTS(SELECT cid FROM curr_detail_assign a WHERE a.idcurriculum = %0:d AND "
                                             "a.cid = d.cid AND a.lesson_class = %1:d AND d.%2:s IS NOT NULL); "),
                              {c, cls, OldTypeColumn(i)});
        else
            sql += xp::format(QStringLiteral(" INSERT INTO curr_detail_assign(cid, idcurriculum, lesson_class, units)  SELECT cid, "
                                             "%0:d, %1:d, %2:s FROM curriculum_detail  WHERE idcurriculum = %0:d; "),
                              {c, cls, OldTypeColumn(i)});
    }
    sql += QStringLiteral(" UPDATE curriculum SET lazarus_version = 2 WHERE idcurriculum = ") + QString::number(c)
           + QStringLiteral(";");
    SaveMapping(c);
    // One request: the delete of the replacing mode and the inserts stand or fall together.
    dataModule().ExecuteSQL(sql);
}

void TxpCurriculumConverterForm::ConvertWorkProgram()
{
    const int p = m_objectId;
    if (p == 0)
        return;
    QString sql;
    const bool keeping = CheckBox1->isChecked();
    if (!keeping)
        sql = xp::format(QStringLiteral(" DELETE FROM curriculum_course_detail_hours ccdh  USING curriculum_course_details ccd   "
                                        "WHERE ccdh.id_curriculum_course_details = ccd.id_curriculum_course_details     AND "
                                        "ccd.id_curriculum_course = %0:d; "),
                         {p});
    for (int i = 0; i < qMin(TypesGrid->rowCount(), ConverterOldTypeCount); ++i) {
        const int cls = MappedClass(i);
        if (cls == 0)
            continue;
        if (keeping)
            sql += xp::format(QStringLiteral(" INSERT INTO curriculum_course_detail_hours(id_curriculum_course_details, typeid, "
                                             "hours)  SELECT ccd.id_curriculum_course_details, %1:d, %2:s FROM "
                                             "curriculum_course_details ccd  WHERE ccd.id_curriculum_course = %0:d AND NOT "
                                             "EXISTS(SELECT 1 FROM curriculum_course_detail_hours h JOIN "
                                             "curriculum_course_details d2 ON d2.id_curriculum_course_details = "
                                             "h.id_curriculum_course_details WHERE d2.id_curriculum_course = %0:d AND "
                                             "h.typeid = %1:d); "),
                              {p, cls, OldTypeColumn(i)});
        else
            sql += xp::format(QStringLiteral(" INSERT INTO curriculum_course_detail_hours(id_curriculum_course_details, typeid, "
                                             "hours)  SELECT id_curriculum_course_details, %1:d, %2:s FROM "
                                             "curriculum_course_details  WHERE id_curriculum_course = %0:d; "),
                              {p, cls, OldTypeColumn(i)});
    }
    sql += QStringLiteral(" UPDATE curriculum_course SET version = 2 WHERE id_curriculum_course = ") + QString::number(p)
           + QStringLiteral(";");
    dataModule().ExecuteSQL(sql);
    const QString curriculum = converterString(
        xp::format(QStringLiteral(" SELECT idcurriculum    FROM curriculum_detail cd    JOIN curriculum_course cc      ON "
                                  "cc.id_curr_detail = cd.id_curr_detail   WHERE cc.id_curriculum_course = %0:d LIMIT 1; "),
                   {p}));
    // No curriculum row: the conversion error reaches the caller, nothing is stored.
    SaveMapping(xp::strToInt(curriculum));
}

void TxpCurriculumConverterForm::ConvertTemaPlan()
{
    const int t = m_objectId;
    QString sql;
    for (int i = 0; i < ConverterOldTypeCount; ++i)
        sql += xp::format(QStringLiteral(" UPDATE course_tema_detail     SET eventtool = %0:d   WHERE course_tema_plan = %1:d     "
                                         "AND lesson_type = %2:d; "),
                          {i < TypesGrid->rowCount() ? MappedClass(i) : 0, t, i + 1});
    sql += QStringLiteral(" UPDATE course_tema_plan SET ver = 2 WHERE id = ") + QString::number(t) + QStringLiteral(";");
    dataModule().ExecuteSQL(sql);
}

void TxpCurriculumConverterForm::SaveMapping(int CurriculumId)
{
    QString sql = QStringLiteral(" DELETE FROM curr_event_assign WHERE idcurriculum = ") + QString::number(CurriculumId)
                  + QStringLiteral("; ");
    for (int i = 0; i < qMin(TypesGrid->rowCount(), ConverterOldTypeCount); ++i)
        if (const int cls = MappedClass(i))
            sql += xp::format(QStringLiteral(" INSERT INTO curr_event_assign(idcurriculum, typeid, arrayid)  SELECT %0:d, %1:d, "
                                             "%2:d; "),
                              {CurriculumId, cls, i});
    dataModule().ExecuteSQL(sql);
}

namespace {

bool converterShown(int Mode, int Id)
{
    auto form = std::make_unique<TxpCurriculumConverterForm>();
    form->Mode = Mode;
    form->SetObjectId(Id);
    return form->ShowModal() == mrOk;
}

bool converterQuiet(int Mode, int Id)
{
    auto form = std::make_unique<TxpCurriculumConverterForm>();
    form->Mode = Mode;
    form->SetObjectId(Id);
    form->SetupGrid();
    if (Mode == 1)
        form->ConvertWorkProgram();
    else
        form->ConvertTemaPlan();
    return true;
}

} // namespace

bool UpgradeCurriculum(int CurriculumId)
{
    return converterShown(0, CurriculumId);
}

bool UpgradeWorkProgram(int WorkProgramId)
{
    return converterShown(1, WorkProgramId);
}

bool UpgradeWorkProgramQuiet(int WorkProgramId)
{
    return converterQuiet(1, WorkProgramId);
}

bool UpgradeTemaPlan(int TemaPlanId)
{
    return converterShown(2, TemaPlanId);
}

bool UpgradeTemaPlanQuiet(int TemaPlanId)
{
    return converterQuiet(2, TemaPlanId);
}
