/*
 * Shows two lookup lists, over discipline_cycles and discipline_blocks, narrowed by a shared
 * status box above the rows. The base constructor builds the box and hands TxpLookForm the
 * deferred tag; each list then calls FinishLookCreate itself and names its table and key. A change
 * of the box ends in Refresh, and both GetSQL overrides place the text of StatusFilter between
 * FROM and ORDER BY.
 */
#include "xpDisciplineListsUnit.h"

#include "cxComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

TxpDisciplineStatusLookForm::TxpDisciplineStatusLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(new QLabel(QStringLiteral("Статус"), panel));
    cbStatus = new TcxComboBox(panel);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems({QStringLiteral("Все"), QStringLiteral("Действует"), QStringLiteral("Архив")});
    // Chosen before the signal is connected below, so this first choice does not run
    // cbStatusChange on a half-built form.
    cbStatus->setCurrentIndex(1);
    row->addWidget(cbStatus);
    row->addStretch(1);
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, panel);
    connect(cbStatus, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbStatusChange"), [this] { cbStatusChange(); }); });
}

void TxpDisciplineStatusLookForm::cbStatusChange()
{
    Refresh();
}

// The position in cbStatus picks the condition, so the order given to addItems must match these
// cases. Position 0 and an empty choice (-1) both reach the default and filter nothing.
QString TxpDisciplineStatusLookForm::StatusFilter() const
{
    switch (cbStatus->currentIndex()) {
    case 1:
        return QStringLiteral("WHERE ") + QStringLiteral(" status = 1 ");
    case 2:
        return QStringLiteral("WHERE ") + QStringLiteral(" status = 2 ");
    default:
        return QString();
    }
}

TxpDisciplineCyclesLookForm::TxpDisciplineCyclesLookForm(QObject *Owner) : TxpDisciplineStatusLookForm(Owner)
{
    // By now cbStatus exists, which StatusFilter dereferences without a check.
    FinishLookCreate();
    setObjectName(QStringLiteral("xpDisciplineCyclesLookForm"));
    setWindowTitle(QStringLiteral("Циклы дисциплин"));
    SetTableName(QStringLiteral("discipline_cycles"));
    SetKeyField(QStringLiteral("dis_cycle_id"));
    SetParamText(QStringLiteral("xpDisciplineCycleLookFormUnit"));
    AccessGroup = GetAccessGroup();
    AccessObject = GetAccessSection();
}

QString TxpDisciplineCyclesLookForm::GetAccessGroup() const
{
    return QStringLiteral("Справочники");
}

QString TxpDisciplineCyclesLookForm::GetAccessSection() const
{
    return QStringLiteral("Дисциплины. Циклы дисциплин.");
}

void TxpDisciplineCyclesLookForm::GetSQL(QString &SQL)
{
    // Position 2 turns %1 into "WHERE  status = 2"; position 0 leaves a blank line there, and the
    // statement stays valid.
    SQL = QStringLiteral("SELECT dis_cycle_id, dis_cycle_index AS \"Индекс\", dis_cycle AS \"Цикл\", "
                         "dis_cycle_descript AS \"Описание\", dis_cycle_sort AS \"Сортировка\" \r\n"
                         "FROM discipline_cycles \r\n%1\r\nORDER BY dis_cycle")
              .arg(StatusFilter());
}

TxpDisciplineBlocksLookForm::TxpDisciplineBlocksLookForm(QObject *Owner) : TxpDisciplineStatusLookForm(Owner)
{
    FinishLookCreate();
    setObjectName(QStringLiteral("xpDisciplineBlocksLookForm"));
    setWindowTitle(QStringLiteral("Блоки дисциплин"));
    SetTableName(QStringLiteral("discipline_blocks"));
    SetKeyField(QStringLiteral("id"));
    SetParamText(QStringLiteral("xpDisciplineBlockLookFormUnit"));
}

void TxpDisciplineBlocksLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral("SELECT id, index AS \"Индекс\", name AS \"Название\" \r\nFROM discipline_blocks \r\n%1\r\nORDER BY 2,3;")
              .arg(StatusFilter());
}
