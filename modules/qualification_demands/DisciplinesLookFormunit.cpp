#include "DisciplinesLookFormunit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "ModuleSql.h"
#include "TableEventsCatalogue.h"
#include "WrappingRowLayout.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

TcxComboBox *disciplinesFilter(QBoxLayout *Row, const char *Name, const QString &Caption, int Width)
{
    // The caption kept with its box where the row wraps.
    auto *pair = new QWidget(Row->parentWidget());
    auto *line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(Caption, pair);
    auto *c = new TcxComboBox(pair);
    c->setObjectName(QString::fromLatin1(Name));
    c->setStyle(TComboBoxStyle::csDropDownList);
    c->setMinimumWidth(Width);
    c->loaded();
    label->setBuddy(c);
    line->addWidget(label);
    line->addWidget(c);
    Row->addWidget(pair);
    return c;
}

// The most rows one press of the close/open button changes.
constexpr int kDisciplinesMaxMarked = 10;

} // namespace

TDisciplinesLookForm::TDisciplinesLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("DisciplinesLookForm"));
    // Wide for the list's many columns, its filters in few lines; a
    // narrower window wraps them further.
    resize(1100, 520);
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    // The filters, the module mark and the buttons go on in a further line
    // where the window is narrower than they are.
    auto *row = new xp::WrappingRowLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    lbGroup = disciplinesFilter(row, "lbGroup", QStringLiteral("Группа  дисциплин"), 200);
    lbPredmet = disciplinesFilter(row, "lbPredmet", QStringLiteral("Дисциплина"), 200);
    cbCycle = disciplinesFilter(row, "cbCycle", QStringLiteral("Цикл  дисциплин"), 200);
    cbStatus = disciplinesFilter(row, "cbStatus", QStringLiteral("Статус"), 100);
    cbStatus->addItems({QStringLiteral("Все"), QStringLiteral("Действует"), QStringLiteral("Архив")});
    cbStatus->setCurrentIndex(1);
    cbModule = new QCheckBox(QStringLiteral("Участвует в модуле"), top);
    cbModule->setObjectName(QStringLiteral("cbModule"));
    row->addWidget(cbModule);
    NextButton = new TAdvGlowButton(top);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setText(QStringLiteral("Обновить"));
    NextButton->setAutoDefault(false);
    row->addWidget(NextButton);
    btnCloseCourses = new TAdvGlowButton(top);
    btnCloseCourses->setObjectName(QStringLiteral("btnCloseCourses"));
    btnCloseCourses->setText(QStringLiteral("Закрыть дисциплины"));
    btnCloseCourses->setAutoDefault(false);
    row->addWidget(btnCloseCourses);
    row->addStretch(1);
    connect(NextButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    connect(btnCloseCourses, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCloseCoursesClick"), [this] { btnCloseCoursesClick(); }); });
    connect(cbModule, &QCheckBox::clicked, this, [this] { lbGroupPropertiesChange(); });
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Дисциплины (РПД)"));
}

void TDisciplinesLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    OwnExport = true;
    TxpDataModule &dm = dataModule();
    dm.SetComboItemsFromSQL(lbGroup,
                            QStringLiteral("SELECT dis_group_id, concat_ws(' ', discipline_index, discipline_group) AS txt "
                                           "FROM discipline_groups ORDER BY 2"),
                            true, false);
    dm.SetComboItemsFromSQL(lbPredmet, QStringLiteral("SELECT id, name FROM meta_course ORDER BY name"), true, true);
    dm.SetComboItemsFromSQL(cbCycle,
                            QStringLiteral("SELECT dis_cycle_id, concat_ws(' ', dis_cycle_index, dis_cycle) AS txt "
                                           "FROM discipline_cycles ORDER BY 2"),
                            true, false);
    for (TcxComboBox *c : {lbGroup, lbPredmet, cbCycle})
        c->setCurrentIndex(0);
}

void TDisciplinesLookForm::GetSQL(QString &SQL)
{
    const qint64 group = GetSelectedKey(lbGroup, 0);
    const qint64 cycle = GetSelectedKey(cbCycle, 0);
    const qint64 predmet = GetSelectedKey(lbPredmet, 0);
    const bool hidden = xpApp().ShowHidenDivisions;
    SQL = QStringLiteral(
              "SELECT c.cid, c.course_index AS \"Индекс\", c.title AS \"Название\", left(c.alias, 10) AS \"Кор. назв.\", \r\n"
              "  CASE WHEN coalesce(c.status, 0) = 0 THEN 'Действует' WHEN c.status = 1 THEN 'Архив' END AS \"Статус\", \r\n"
              "  c0.cathedra AS \"Кафедра\", \r\n"
              "  (SELECT string_agg(DISTINCT qd.d_num, ',') FROM q_demand_disciplines qdd JOIN qualif_demands qd \r\n"
              "     ON qd.q_demand_id = qdd.q_demand_id WHERE qdd.cid = c.cid) AS \"РУП\", \r\n"
              "  left(For_Sorted_With_Numder4(c0.cathedra), 8) AS \"index_Кафедра\", \r\n"
              "  mc.name AS \"Дисциплина\", \r\n"
              "  string_agg(DISTINCT nullif(concat_ws(' ', dg.discipline_index, dg.discipline_group), ''), ';') AS \"Группа\", \r\n"
              "  string_agg(DISTINCT nullif(concat_ws(' ', dc.dis_cycle_index, dc.dis_cycle), ''), ';') AS \"Цикл\", \r\n"
              "  ec.name AS \"Участвует в модуле\", c.m_group AS \"Объединен в подгруппу модуля\" \r\n"
              "FROM courses c \r\n"
              "LEFT JOIN (SELECT cc.cid, string_agg(ca.\"ShortName\", ',') AS cathedra FROM course2cathedra cc \r\n"
              "  JOIN cathedras ca ON ca.idcathedra = cc.cathedraid \r\n"
              "  WHERE cc.is_main = 1 AND (ca.state LIKE 'Действующая' OR ")
          + BoolToSqlStr(hidden)
          + QStringLiteral(") GROUP BY cc.cid) c0 ON c0.cid = c.cid \r\n"
                           "LEFT JOIN meta_course mc ON mc.id = c.meta_course \r\n");
    const QString groups = QStringLiteral(
        "JOIN discipline_groups dg ON (dg.dis_group_id = any(c.dis_group_ids) or c.dis_group_ids is null and "
        "dg.dis_group_id=c.dis_group_id )");
    if (group > 0)
        SQL += groups + QStringLiteral(" AND dg.dis_group_id = ") + QString::number(group);
    else
        SQL += QStringLiteral("LEFT ") + groups;
    if (cycle > 0)
        SQL += QStringLiteral(" JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id  AND dc.dis_cycle_id = ")
               + QString::number(cycle);
    else
        SQL += QStringLiteral(" LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id ");
    SQL += cbModule->isChecked() ? QStringLiteral(" JOIN c_edcycle ec ON ec.c_edcycle = c.c_edcycle ")
                                 : QStringLiteral(" LEFT JOIN c_edcycle ec ON ec.c_edcycle = c.c_edcycle ");
    SQL += QStringLiteral(" WHERE 1=1 ");
    if (predmet == -1)
        SQL += QStringLiteral("AND mc.id IS NULL ");
    else if (predmet > 0)
        SQL += QStringLiteral("AND mc.id = ") + QString::number(predmet) + QStringLiteral(" ");
    if (cbStatus->currentIndex() == 1)
        SQL += QStringLiteral(" AND coalesce(c.status,0) = 0 ");
    else if (cbStatus->currentIndex() == 2)
        SQL += QStringLiteral(" AND c.status = 1 ");
    SQL += QStringLiteral("GROUP BY c.cid, c0.cathedra, mc.name, ec.name, c.m_group "
                          "ORDER BY (substring(c0.cathedra, '^[0-9]+'))::bigint , substring(cathedra, '[^0-9_].*$') ");
    applyCloseButton();
}

void TDisciplinesLookForm::applyCloseButton()
{
    const int status = cbStatus->currentIndex();
    btnCloseCourses->setVisible(status == 1 || status == 2);
    btnCloseCourses->setText(status == 2 ? QStringLiteral("Открыть дисциплины") : QStringLiteral("Закрыть дисциплины"));
}

void TDisciplinesLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    btnCloseCourses->setEnabled(!ReadOnly);
}

void TDisciplinesLookForm::NextButtonClick()
{
    Refresh();
}

void TDisciplinesLookForm::btnCloseCoursesClick()
{
    const int status = cbStatus->currentIndex();
    if (status != 1 && status != 2)
        return;
    if (DataSource()->SelectedCount() > kDisciplinesMaxMarked)
        return;
    QString keys;
    if (DataGrid->markedCount() > 0)
        DataSource()->SelectedIDs(keys);
    else if (DataSource()->CurrentID() > 0)
        keys = QString::number(DataSource()->CurrentID());
    if (keys.isEmpty())
        return;
    dataModule().ExecuteSQL(xp::format(QStringLiteral("update courses set status=%d where cid in (%s)"),
                                       {status == 1 ? 1 : 0, xp::SafeKeyList(keys)}));
    Refresh();
}

TDisciplinesLookForm *CreateDisciplinesLookForm(const QString &TableName, const QString &KeyField, QObject *Owner)
{
    auto *f = new TDisciplinesLookForm(Owner);
    f->SetTableName(TableName);
    f->SetKeyField(KeyField);
    return f;
}
