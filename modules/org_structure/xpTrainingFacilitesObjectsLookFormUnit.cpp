/*
 * Builds a lookup list of facility objects, narrowed by four drop-down filters above it. The
 * constructor creates the filters before the base class finishes its setup, and FormCreate then
 * fills them from the database. A change in a filter calls Refresh, while GetSQL turns the current
 * selections into the conditions of the list query. The m_settingUp flag ties these steps
 * together: until the first show has finished, filter changes are ignored.
 */
#include "xpTrainingFacilitesObjectsLookFormUnit.h"

#include "cxComboBox.h"
#include "Field.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

TObjectsTFOLookForm::TObjectsTFOLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("ObjectsTFOLookForm"));
    setWindowTitle(QStringLiteral("Справочник объектов УМБ"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    // Holds the addresses of the member pointers, so the loop below can store each new combo
    // straight into its field.
    const std::pair<TcxComboBox **, const char *> combos[] = {
        {&cbBase, "База объекта"}, {&cbType, "Тип объекта"}, {&cbTeacher, "Ответственный"},
        {&cbDepartment, "Подразделение"}};
    // Matched to combos by position through i, so both arrays must keep the same order and length.
    const char *names[] = {"cbBase", "cbType", "cbTeacher", "cbDepartment"};
    int i = 0;
    for (const auto &[combo, caption] : combos) {
        auto *label = new QLabel(QString::fromUtf8(caption), top);
        *combo = new TcxComboBox(top);
        (*combo)->setObjectName(QString::fromLatin1(names[i++]));
        (*combo)->setStyle(TComboBoxStyle::csDropDownList);
        (*combo)->setMinimumWidth(150);
        (*combo)->loaded();
        label->setBuddy(*combo);
        row->addWidget(label);
        row->addWidget(*combo, 1);
        connect(*combo, &QComboBox::currentIndexChanged, this,
                [this] { Guard(QStringLiteral("EditPropertiesChange"), [this] { EditPropertiesChange(); }); });
    }
    // If the client area has no box layout, the cast gives null and the panel stays a child that
    // no layout positions.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    // Must come after the loop: FormCreate and GetSQL use the four combos without a null check.
    FinishLookCreate();
    SetTableName(QStringLiteral("training_facilites_objects"));
    SetKeyField(QStringLiteral("tfoid"));
}

// Each list begins with the "all" item (key 0).
void TObjectsTFOLookForm::fillFilter(TcxComboBox *Combo, const QString &SQL)
{
    // Clearing and refilling can change the current index and so emit the change signal, which is
    // why FormCreate raises m_settingUp first.
    Combo->clear();
    Combo->addItem(QStringLiteral("Все"), 0);
    // Without a data module the list keeps just its first item, so the filter adds no condition.
    // Queries passed here must return the key in column 0 and the caption in column 1.
    if (TxpDataModule *dm = xpDataModule()) {
        const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(SQL);
        for (q->First(); !q->Eof(); q->Next())
            Combo->addItem(q->Fields().Fields(1)->AsString(), q->Fields().Fields(0)->AsInteger());
    }
    Combo->setCurrentIndex(0);
}

void TObjectsTFOLookForm::FormCreate()
{
    m_settingUp = true;
    TxpLookForm::FormCreate();
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Объекты учебно-материальной базы");
    fillFilter(cbBase, QStringLiteral("SELECT tfobid, title FROM training_facilites_object_bases "
                                      "WHERE standard_type IS NOT NULL ORDER BY title"));
    fillFilter(cbType, QStringLiteral("SELECT tfotid, title FROM training_facilites_object_types "
                                      "WHERE standard_type IS NOT NULL ORDER BY title"));
    // Grouping by p.mid gives one entry per person even when the joins yield several rows; ORDER
    // BY 2 sorts by the assembled name.
    fillFilter(cbTeacher,
               QStringLiteral("SELECT p.mid, concat_ws(' ', p.lastname, p.firstname, p.patronymic) AS fio "
                              "FROM teachers t JOIN people p ON p.mid = t.mid "
                              "JOIN xp_personal_file pf ON pf.mid = p.mid "
                              "WHERE pf.workstatus = 'Работает' AND trim(coalesce(p.lastname, '')) <> '' "
                              "GROUP BY p.mid ORDER BY 2"));
    fillFilter(cbDepartment, QStringLiteral("SELECT id, concat_ws(' ', type_name, name) FROM vw_divisions "
                                            "ORDER BY type_name, name"));
}

void TObjectsTFOLookForm::OnDoShow()
{
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Объекты учебно-материальной базы");
    TxpLookForm::OnDoShow();
    // Lowered after the base show has run, so that from here on a user's choice reloads the list.
    m_settingUp = false;
}

void TObjectsTFOLookForm::EditPropertiesChange()
{
    if (!m_settingUp)
        Refresh();
}

void TObjectsTFOLookForm::GetSQL(QString &SQL)
{
    QStringList conditions;
    const std::pair<TcxComboBox *, const char *> filters[] = {
        {cbBase, "tfo.baseid = "}, {cbType, "tfo.typeid = "}, {cbTeacher, "tfo.teacher_mid = "},
        {cbDepartment, "tfo.faculty = "}};
    // Index 0 is the "all" item and -1 means no selection; neither adds a condition. With base key
    // 3 and unit key 12 chosen, the clause becomes "where tfo.baseid = 3 and tfo.faculty = 12".
    // Keys pass through toInt, so just numbers are joined into the SQL.
    for (const auto &[combo, text] : filters)
        if (combo->currentIndex() > 0)
            conditions << QString::fromLatin1(text) + QString::number(combo->currentData().toInt());
    // Left joins keep objects that lack a base, type, person or unit. The unit column shows the
    // name found through faculty, or else a comma-separated list of the units whose tfoid points
    // to the object. The final ORDER BY 2 sorts by short title, so moving the columns would change
    // the sorting.
    SQL = QStringLiteral(
              "SELECT tfo.tfoid, tfo.short_title AS \"Название\", b.title AS \"База объекта\", "
              "t.title AS \"Тип объекта\", "
              "concat_ws(' ', p.lastname, p.firstname, p.patronymic) AS \"Ответственный\", "
              "tfo.area_total AS \"Площадь объекта, м3\", "
              "coalesce(d.name, (SELECT string_agg(u.name, ', ' ORDER BY u.name) FROM vw_divisions u "
              "WHERE u.tfoid = tfo.tfoid)) AS \"Подразделение\", "
              "tfo.capacity_students AS \"Вместимость, чел\" "
              "FROM training_facilites_objects tfo "
              "LEFT JOIN training_facilites_object_bases b ON b.tfobid = tfo.baseid "
              "LEFT JOIN training_facilites_object_types t ON t.tfotid = tfo.typeid "
              "LEFT JOIN people p ON p.mid = tfo.teacher_mid "
              "LEFT JOIN vw_divisions d ON d.id = tfo.faculty ")
          + (conditions.isEmpty() ? QString() : QStringLiteral("where ") + conditions.join(QStringLiteral(" and ")))
          + QStringLiteral(" ORDER BY 2");
}
