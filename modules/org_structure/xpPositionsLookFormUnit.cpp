/*
 * Shows the staff positions of one classifier at a time in a list form, with a combo box above the
 * grid to choose the classifier. The constructor builds that panel between the deferred base
 * construction and FinishLookCreate, then names the table, key and access object. A change of the
 * combo refreshes the list, and GetSQL turns the current item into the "razdel" filter. The same
 * item decides whether adding and deleting are enabled, so the query and the buttons both depend
 * on the combo alone for the classifier.
 */
#include "xpPositionsLookFormUnit.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "xpGridEhDataSourseUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Item index to "razdel"; the last item also takes the rows without one.
constexpr int PositionsRazdelValues[] = {1, 2, 3, 0};
// An item index, not a "razdel" value: item 3 is the one that maps to 0 in the array above.
constexpr int PositionsEditableItem = 3;

} // namespace

TxpPositionsLookForm::TxpPositionsLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpPositionsLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    lblRazdel = new QLabel(QStringLiteral("Классификатор:"), top);
    lblRazdel->setObjectName(QStringLiteral("lblRazdel"));
    cbRazdel = new TcxComboBox(top);
    cbRazdel->setObjectName(QStringLiteral("cbRazdel"));
    cbRazdel->setStyle(TComboBoxStyle::csDropDownList);
    cbRazdel->addItems({QStringLiteral("101600_Классификатор профессий рабочих и должностей служащих"),
                        QStringLiteral("300330_Классификатор штатных должностей офицерского состава"),
                        QStringLiteral("300500_Перечень воинских должностей, замещаемых солдатами, сержантами, "
                                       "старшинами, прапорщиками, мичманами"),
                        QStringLiteral("Дополнительный классификатор двойных должностей")});
    // Chosen before the signal is connected below, so this first selection starts no refresh.
    cbRazdel->setCurrentIndex(0);
    cbRazdel->loaded();
    lblRazdel->setBuddy(cbRazdel);
    row->addWidget(lblRazdel);
    row->addWidget(cbRazdel, 1);
    // Position 0 puts the panel above what the client area already holds.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(cbRazdel, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("cbRazdelPropertiesEditValueChanged"), [this] { cbRazdelPropertiesEditValueChanged(); });
    });
    FinishLookCreate();
    SetTableName(QStringLiteral("positions"));
    SetKeyField(QStringLiteral("pid"));
    setWindowTitle(QStringLiteral("Должности"));
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Должности");
    // Copying is not offered here.
    HiddenButtons |= 1 << 3;
    // Set last: until then a combo change is ignored, since the table, key and access names may
    // not be in place yet.
    m_built = true;
}

int TxpPositionsLookForm::Razdel() const
{
    // Item 1 gives 2 and item 3 gives 0. With nothing chosen the index is -1, and the result is
    // also 0.
    const int i = cbRazdel->currentIndex();
    return i >= 0 && i < int(std::size(PositionsRazdelValues)) ? PositionsRazdelValues[i] : 0;
}

bool TxpPositionsLookForm::EditableRazdel() const
{
    return cbRazdel->currentIndex() == PositionsEditableItem;
}

void TxpPositionsLookForm::cbRazdelPropertiesEditValueChanged()
{
    if (!m_built || !DataSource())
        return;
    Refresh();
}

// "st" stacks the three staff tables with a source letter and row id, and "un" reduces them to
// distinct units with their names. A position with multiposition 0 lists its people and units by
// name, any other shows only their counts. The counts are cast to text because both branches of a
// CASE need one type. The classifier is joined on at the end as a plain integer.
void TxpPositionsLookForm::GetSQL(QString &SQL)
{
    // The staff rows of all three kinds of units: a vacancy counts once per
    // cathedra row, per faculty row and per division.
    SQL = QStringLiteral(
              "WITH st AS ("
              "SELECT 'c'::text AS src, cp.cpid AS sid, cp.cid AS unit, cp.positionid, cp.mid FROM cathedra_personnel cp "
              "UNION ALL SELECT 'f', fp.fpid, fp.facultyid, fp.positionid, fp.mid FROM faculty_personnel fp "
              "UNION ALL SELECT 'd', dp.sdid, dp.sdid, dp.positionid, dp.mid FROM division_personnel dp), "
              "un AS (SELECT DISTINCT st.positionid, st.src, st.unit, "
              "CASE st.src WHEN 'f' THEN 1 WHEN 'c' THEN 2 ELSE 3 END AS grp, "
              "CASE st.src WHEN 'f' THEN f.faculty WHEN 'c' THEN c.cathedra ELSE d.divisionname END AS uname "
              "FROM st LEFT JOIN faculty f ON st.src = 'f' AND f.idfaculty = st.unit "
              "LEFT JOIN cathedras c ON st.src = 'c' AND c.idcathedra = st.unit "
              "LEFT JOIN struct_divisions d ON st.src = 'd' AND d.sdid = st.unit) "
              "SELECT p.pid, concat_ws('-', p.main_position_code, p.part_time_position_code) AS \"Код основной должности\", "
              "p.name AS \"Полное название\", p.shortname AS \"Сокращенное название\", "
              "CASE p.civil_or_military WHEN 0 THEN 'Гражданский' WHEN 1 THEN 'Военный' ELSE '' END AS \"Гражд./ военный\", "
              "CASE WHEN COALESCE(p.multiposition, 0) = 0 THEN "
              "(SELECT string_agg(xp_f_get_mid_fio(m.mid, 1), ', ' ORDER BY xp_f_get_mid_fio(m.mid, 1)) "
              "FROM (SELECT DISTINCT st.mid FROM st WHERE st.positionid = p.pid AND st.mid > 0) m) "
              "ELSE (SELECT count(DISTINCT st.mid)::text FROM st WHERE st.positionid = p.pid AND st.mid > 0) END "
              "AS \"Сотрудники\", "
              "(SELECT count(*) FROM (SELECT DISTINCT st.src, st.sid FROM st WHERE st.positionid = p.pid "
              "AND COALESCE(st.mid, 0) = 0) v) AS \"Вакансии\", "
              "CASE WHEN COALESCE(p.multiposition, 0) = 0 THEN "
              "(SELECT string_agg(un.uname, ', ' ORDER BY un.grp, un.uname) FROM un WHERE un.positionid = p.pid) "
              "ELSE (SELECT count(*)::text FROM un WHERE un.positionid = p.pid) END AS \"Подразделение\" "
              "FROM positions p WHERE COALESCE(p.razdel, 0) = ")
          + QString::number(Razdel()) + QStringLiteral(" ORDER BY name;");
}

void TxpPositionsLookForm::applyRazdelButtons()
{
    // Both conditions must hold: a read-only form keeps the buttons off even for the editable
    // classifier.
    const bool editable = !ReadOnly && EditableRazdel();
    AddButton->setEnabled(editable);
    DeleteButton->setEnabled(editable);
    CloneButton->setEnabled(false);
    CloneButton->setVisible(false);
}

void TxpPositionsLookForm::SetAccess()
{
    // The base goes first, so that what it does to these buttons is overridden by the classifier
    // rule and not the other way round. UpdateButtons keeps the same order.
    TxpLookForm::SetAccess();
    applyRazdelButtons();
}

void TxpPositionsLookForm::UpdateButtons()
{
    TxpLookForm::UpdateButtons();
    applyRazdelButtons();
}
