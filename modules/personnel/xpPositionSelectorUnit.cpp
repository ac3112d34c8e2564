/*
 * Builds one SELECT over Positions from the dialog's controls and lets the user pick rows of its
 * result. ShowPositionSelector sets the filter and the multi-select mode before the first Refresh,
 * because GetSQL puts both into the statement. Later a change of classifier refreshes the list,
 * but only once FormShow has marked the form as shown. UpdateButtons takes the editing buttons of
 * the base form away.
 */
#include "xpPositionSelectorUnit.h"

#include "AdvGlowButton.h"
#include "xpGridEhDataSourseUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include <memory>

TPositionSelector::TPositionSelector(QObject *Owner) : TxpLookupForm(Owner)
{
    // The picker's settings are kept under this name.
    setObjectName(QStringLiteral("PositionSelector"));
    SetTableName(QStringLiteral("positions"));
    SetKeyField(QStringLiteral("pid"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    auto *label = new QLabel(QStringLiteral("Классификаторы"), top);
    cbRazdel = new QComboBox(top);
    cbRazdel->setObjectName(QStringLiteral("cbRazdel"));
    cbRazdel->addItems({QStringLiteral("101600_Классификатор должностей (профессий рабочих) гражданского персонала"),
                        QStringLiteral("300330_Классификатор штатных должностей офицерского состава"),
                        QStringLiteral("300500_Перечень воинских должностей, замещаемых солдатами, сержантами, "
                                       "старшинами, прапорщиками, мичманами"),
                        QStringLiteral("Пользовательский классификатор")});
    cbRazdel->setCurrentIndex(0);
    label->setBuddy(cbRazdel);
    cbUsed = new QCheckBox(QStringLiteral("Использованные ранее"), top);
    cbUsed->setObjectName(QStringLiteral("cbUsed"));
    row->addWidget(label);
    row->addWidget(cbRazdel, 1);
    row->addWidget(cbUsed);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(cbRazdel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbRazdelChange"), [this] { cbRazdelChange(); }); });
}

// Depends on the order of the entries in cbRazdel: place 0 gives 1, place 2 gives 3, and place 3
// makes n = 4 and so 0, the value of user positions. No choice gives 0 as well.
int TPositionSelector::Razdel() const
{
    const int place = cbRazdel->currentIndex();
    if (place < 0)
        return 0;
    const int n = place + 1;
    return n == 4 ? 0 : n;
}

void TPositionSelector::GetSQL(QString &SQL)
{
    QStringList parts;
    parts << QStringLiteral("SELECT pid, CONCAT_WS('-', main_position_code, part_time_position_code) AS \"Код основной "
                            "должности\", name AS \"Полное название\", shortname AS \"Сокращенное название\", CASE "
                            "civil_or_military WHEN 0 THEN 'Гражданский' WHEN 1 THEN 'Военный' ELSE NULL END AS "
                            "\"Гражд./ военный\" FROM Positions WHERE COALESCE(razdel,0)=")
                 + QString::number(Razdel());
    // Stands before the UNION, so it narrows the positions only; the "не выбрано" row with key 0
    // stays whatever the filter says.
    parts << Filter;
    // Positions of the user classifier pass this condition even when no staff table refers to
    // them.
    if (cbUsed->isChecked())
        parts << QStringLiteral(" AND (COALESCE(razdel,0)=0 OR pid IN ( SELECT positionid FROM cathedra_personnel UNION "
                                "SELECT positionid FROM division_personnel UNION SELECT positionid FROM "
                                "faculty_personnel ) ) ");
    if (!MultiSelect)
        parts << QStringLiteral("UNION SELECT 0, NULL, ' не выбрано', NULL, NULL");
    // Column 3 is the full name; a column put before it in the SELECT would change the sorting.
    parts << QStringLiteral("ORDER BY 3");
    SQL = parts.join(QLatin1Char(' '));
}

void TPositionSelector::UpdateButtons()
{
    // The base goes first, so the states it sets cannot bring the four buttons back.
    TxpLookupForm::UpdateButtons();
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton}) {
        b->setEnabled(false);
        b->setVisible(false);
    }
}

void TPositionSelector::FormShow()
{
    TxpLookupForm::FormShow();
    m_shown = true;
}

void TPositionSelector::cbRazdelChange()
{
    if (m_shown)
        Refresh();
}

bool ShowPositionSelector(const QString &Filter, bool MultiSelect, QString &Keys)
{
    auto form = std::make_unique<TPositionSelector>(xp::pickerOwner());
    form->setWindowTitle(QStringLiteral("Выберите должность"));
    form->Filter = Filter;
    form->SelectButton->setVisible(true);
    form->SetMultiSelect(MultiSelect);
    form->Refresh();
    form->ShowModal();
    if (!form->Accepted)
        return false;
    QString ids;
    form->DataSource()->SelectedIDs(ids);
    Keys = ids;
    return true;
}
