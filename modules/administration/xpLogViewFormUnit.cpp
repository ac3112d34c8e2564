#include "xpLogViewFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DBGridEh.h"
#include "DateUtils.h"
#include "Format.h"
#include "ModuleSql.h"
#include "cxRxDateEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimeEdit>

#include <memory>

namespace {

// "Когда" as "dd.mm.yyyy hh:nn".
class TLogWhenDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &Value, const QLocale &Locale) const override
    {
        QDateTime t = Value.typeId() == QMetaType::QString ? QDateTime() : Value.toDateTime();
        for (const char *format : {"dd.MM.yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"})
            if (!t.isValid())
                t = QDateTime::fromString(Value.toString().left(19), QString::fromLatin1(format));
        if (t.isValid())
            return t.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        return QStyledItemDelegate::displayText(Value, Locale);
    }
};

QString operationCaption(const QString &Operation)
{
    if (Operation == QLatin1String("insert"))
        return QStringLiteral("Добавление");
    if (Operation == QLatin1String("update"))
        return QStringLiteral("Изменение");
    if (Operation == QLatin1String("delete"))
        return QStringLiteral("Удаление");
    return Operation;
}

// An identifier always in double quotes, a quote inside doubled.
const char *const LinkedValuesSql =
    "select STRING_AGG(concat('WHEN nf.fname = ', quote_literal(f.fname), ' THEN (select ', "
    "'\"' || replace(df.fname, '\"', '\"\"') || '\"', '::text from ', '\"' || replace(ld.dsname, '\"', '\"\"') || '\"', "
    "' where ', '\"' || replace(kf.fname, '\"', '\"\"') || '\"', ' = (%0:s)::int)'), chr(10) order by f.fnum, f.fname)\r\n"
    "from qdm_datasets d\r\n"
    "join qdm_fields f on (f.dataset_id = d.dataset_id and f.linked_dataset_id > 0)\r\n"
    "join qdm_datasets ld on (ld.dataset_id = f.linked_dataset_id)\r\n"
    "join lateral (select k.fname from qdm_fields k where k.dataset_id = ld.dataset_id and k.finprimarykey <> 0 "
    "order by k.fnum, k.fname, k.field_id limit 1) kf on true\r\n"
    "join lateral (select k.fname from qdm_fields k where k.dataset_id = ld.dataset_id and k.findescription "
    "order by k.fnum, k.fname, k.field_id limit 1) df on true\r\n"
    "where d.dstranslate = ";

const char *const LogListSql =
    "select l.idLog,\r\n"
    "\tcase l.Operation when 'insert' then 'Добавление' when 'update' then 'Изменение' when 'delete' then 'Удаление' "
    "else l.Operation end \"Действие\",\r\n"
    "\tcoalesce(nullif(d.DSTranslate, ''), l.TableName) \"Таблица\",\r\n"
    "\tl.TableKey \"Ключ\", l.Who \"Кто выполнил\", l.\"MacAddress\" \"MAC-адрес\", l.\"When\" \"Когда\",\r\n"
    "\tl.Description \"Атрибуты записи\",\r\n"
    "\tcase when count(lf.idlog) > 0 then string_agg(\r\n"
    "\t\tcoalesce(nullif(trim(REGEXP_REPLACE(nf.FTranslate, '^#.*? ', '')), ''), lf.FName) ||\r\n"
    "\t\tcase l.Operation\r\n"
    "\t\twhen 'insert' then ' = [' || coalesce(%4:s, 'NULL') || ']'\r\n"
    "\t\twhen 'update' then ' = [' || coalesce(%5:s, 'NULL') || '] -> [' || coalesce(lf.FNew, 'NULL') || ']'\r\n"
    "\t\telse ' = [' || coalesce(%5:s, 'NULL') || ']' end, ';' order by lf.FName)::VARCHAR(1000) end \"Результат\",\r\n"
    "\tp.fio \"Фамилия Имя Отчество\"\r\n"
    "from (select * from xp_log l where 1 = 1 %0:s %1:s %2:s) l\r\n"
    "left join qdm_datasets d on (d.DSName = l.TableName and d.DSType = 't')\r\n"
    "left join xp_log_fields lf on (lf.idlog = l.idlog)\r\n"
    "left join qdm_fields nf on (nf.dataset_id = d.dataset_id and nf.FName = lf.FName)\r\n"
    "left join lateral (select pp.mid, xp_format_fio(pp.lastname, pp.firstname, pp.patronymic, 0) as fio from people pp "
    "where pp.login = SPLIT_PART(l.Who, ' @', 1) order by pp.mid limit 1) p on true\r\n"
    "where 1 = 1 %3:s\r\n"
    "group by l.idLog, l.Operation, d.DSTranslate, l.TableName, l.TableKey, l.Who, l.\"MacAddress\", l.\"When\", l.Description, "
    "p.fio\r\n"
    "order by l.\"When\"";

QString placeholders(QString Text, const QStringList &Values)
{
    for (int i = int(Values.size()) - 1; i >= 0; --i)
        Text.replace(QStringLiteral("%%1:s").arg(i), Values[i]);
    return Text;
}

} // namespace

TxpLogViewForm::TxpLogViewForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpLogViewFormUnit"));
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("FilterPanel"));
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(8, 4, 8, 4);
    auto *top = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    rows->addLayout(top);
    rows->addLayout(second);
    cxDateEditFrom = new TcxRxDateEdit(panel);
    cxDateEditFrom->setObjectName(QStringLiteral("cxDateEditFrom"));
    cxTimeEditFrom = new QTimeEdit(QTime(0, 0), panel);
    cxTimeEditFrom->setObjectName(QStringLiteral("cxTimeEditFrom"));
    cxTimeEditFrom->setDisplayFormat(QStringLiteral("HH:mm"));
    cxDateEditTo = new TcxRxDateEdit(panel);
    cxDateEditTo->setObjectName(QStringLiteral("cxDateEditTo"));
    cxTimeEditTo = new QTimeEdit(QTime(0, 0), panel);
    cxTimeEditTo->setObjectName(QStringLiteral("cxTimeEditTo"));
    cxTimeEditTo->setDisplayFormat(QStringLiteral("HH:mm"));
    cxcbxTableList = new QComboBox(panel);
    cxcbxTableList->setObjectName(QStringLiteral("cxcbxTableList"));
    cxcbxFieldList = new QComboBox(panel);
    cxcbxFieldList->setObjectName(QStringLiteral("cxcbxFieldList"));
    cxcbxUserList = new QComboBox(panel);
    cxcbxUserList->setObjectName(QStringLiteral("cxcbxUserList"));
    ChckLBxOperations = new QListWidget(panel);
    ChckLBxOperations->setObjectName(QStringLiteral("ChckLBxOperations"));
    ChckLBxOperations->setMaximumHeight(64);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), panel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setAutoDefault(false);
    top->addWidget(new QLabel(QStringLiteral("С"), panel));
    top->addWidget(cxDateEditFrom);
    top->addWidget(cxTimeEditFrom);
    top->addWidget(new QLabel(QStringLiteral("по"), panel));
    top->addWidget(cxDateEditTo);
    top->addWidget(cxTimeEditTo);
    top->addWidget(new QLabel(QStringLiteral("Пользователь"), panel));
    top->addWidget(cxcbxUserList, 1);
    top->addWidget(RefreshButton);
    second->addWidget(new QLabel(QStringLiteral("Таблица"), panel));
    second->addWidget(cxcbxTableList, 1);
    second->addWidget(new QLabel(QStringLiteral("Фильтр по полю:"), panel));
    second->addWidget(cxcbxFieldList, 1);
    second->addWidget(ChckLBxOperations);
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, panel);
    AdvGlowButton1 = AddCommandButton("AdvGlowButton1", QStringLiteral("Экспорт"), [this] { AdvGlowButton1Click(); });
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    for (TcxRxDateEdit *e : {cxDateEditFrom, cxDateEditTo})
        connect(e, &QLineEdit::editingFinished, this, [this] { Guard(QStringLiteral("DateChange"), [this] { DateChange(); }); });
    FinishLookCreate();
}

void TxpLogViewForm::FormCreate()
{
    TxpLookForm::FormCreate();
    setWindowTitle(QStringLiteral("Журнал изменения данных"));
    SetTableName(QStringLiteral("xp_log"));
    SetKeyField(QStringLiteral("idlog"));
    const QDateTime now = xp::now();
    cxDateEditFrom->setDate(now.date());
    cxDateEditTo->setDate(now.date().addDays(1));
    cxTimeEditFrom->setTime(QTime(0, 0));
    cxTimeEditTo->setTime(QTime(0, 0));

    cxcbxTableList->clear();
    cxcbxTableList->addItem(QStringLiteral("Все таблицы"), QString());
    {
        std::unique_ptr<TqdmQuery> q(
            dataModule().CreateDataSetFromSQL(QStringLiteral("select TableName from xp_log group by TableName;")));
        for (q->First(); !q->Eof(); q->Next()) {
            const QString name = q->Fields()[0]->AsString();
            const QString translation = xp::sqlText(QStringLiteral("select DSTranslate as f from qdm_datasets where DSName = ")
                                                    + SqlStringLiteral(name) + QStringLiteral(" and DSType = 't'"));
            cxcbxTableList->addItem(translation.isEmpty() ? name : translation, name);
        }
    }
    cxcbxTableList->setCurrentIndex(0);
    cxcbxFieldList->clear();
    cxcbxFieldList->addItem(QStringLiteral("Все поля"), QString());
    cxcbxFieldList->setCurrentIndex(0);

    ChckLBxOperations->clear();
    std::unique_ptr<TqdmQuery> ops(
        dataModule().CreateDataSetFromSQL(QStringLiteral("select Operation from xp_log group by Operation order by Operation;")));
    for (ops->First(); !ops->Eof(); ops->Next()) {
        const QString op = ops->Fields()[0]->AsString();
        auto *item = new QListWidgetItem(operationCaption(op), ChckLBxOperations);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, op);
        item->setCheckState(Qt::Checked);
    }
    DateChange();
}

void TxpLogViewForm::FormShow()
{
    TxpLookForm::FormShow();
    if (!m_tableFilterAttached) {
        m_tableFilterAttached = true;
        connect(cxcbxTableList, &QComboBox::currentIndexChanged, this,
                [this] { Guard(QStringLiteral("cxcbxTableListPropertiesEditValueChanged"), [this] { TableListChange(); }); });
    }
}

void TxpLogViewForm::TableListChange()
{
    cxcbxFieldList->clear();
    cxcbxFieldList->addItem(QStringLiteral("Все поля"), QString());
    if (cxcbxTableList->currentIndex() > 0) {
        dataModule().CheckConnected();
        const QString table = SqlStringLiteral(cxcbxTableList->currentData().toString());
        std::unique_ptr<TqdmQuery> q(dataModule().CreateDataSetFromSQL(
            QStringLiteral("select ifnull(n.FTranslate, f.FName) as FDescript, f.FName\r\n"
                           "from xp_log l\r\n"
                           "join xp_log_fields f on (f.idlog = l.idlog)\r\n"
                           "left join qdm_datasets d on (d.DSName = l.TableName and d.DSType = 't')\r\n"
                           "left join qdm_fields n on (n.dataset_id = d.dataset_id and n.FName = f.FName)\r\n"
                           "where l.TableName = ")
            + table + QStringLiteral("\r\ngroup by ifnull(n.FTranslate, f.FName), f.FName\r\norder by f.FName")));
        for (q->First(); !q->Eof(); q->Next())
            cxcbxFieldList->addItem(xp::fieldText(*q, "fdescript"), xp::fieldText(*q, "fname"));
    }
    cxcbxFieldList->setCurrentIndex(0);
}

QString TxpLogViewForm::PeriodCondition() const
{
    const auto day = [](const TcxRxDateEdit *Date) { return xp::dateTimeToDays(xp::naiveDateTime(Date->Date())); };
    const auto time = [](const QTimeEdit *Time) { return Time->time().msecsSinceStartOfDay() / 86400000.0; };
    return QStringLiteral(" and l.\"When\" ")
           + SqlDateTimeRange(day(cxDateEditFrom), day(cxDateEditTo), time(cxTimeEditFrom), time(cxTimeEditTo));
}

void TxpLogViewForm::DateChange()
{
    const int chosen = cxcbxUserList->currentIndex() > 0 ? cxcbxUserList->currentData().toInt() : 0;
    cxcbxUserList->clear();
    dataModule().FillComboFromSQL(
        cxcbxUserList,
        xp::format(QStringLiteral("with cte as(select SPLIT_PART(l.Who, ' @', 1) as Login               from xp_log l \t\t         "
                                  "where 1 = 1 %0:s              group by SPLIT_PART(l.Who, ' @', 1)) select p.mid, "
                                  "xp_f_get_mid_fio(p.mid, 0) as fio   from people p   join cte on p.login = cte.login  order by fio "),
                   {PeriodCondition()}),
        true, false);
    const int again = chosen > 0 ? cxcbxUserList->findData(chosen) : -1;
    cxcbxUserList->setCurrentIndex(again > 0 ? again : 0);
}

void TxpLogViewForm::LinkedValueExpressions(QString &NewValue, QString &OldValue) const
{
    NewValue = QStringLiteral("lf.fnew");
    OldValue = QStringLiteral("lf.fold");
    const QString lines = xp::sqlText(QString::fromUtf8(LinkedValuesSql) + SqlStringLiteral(cxcbxTableList->currentText()));
    if (lines.isEmpty())
        return;
    const QString text = QStringLiteral("CASE \r\n") + lines + QStringLiteral("\r\n") + QStringLiteral("ELSE %0:s ")
                         + QStringLiteral("\r\n") + QStringLiteral("END ") + QStringLiteral("\r\n");
    NewValue = placeholders(text, {QStringLiteral("lf.fnew")});
    OldValue = placeholders(text, {QStringLiteral("lf.fold")});
}

void TxpLogViewForm::GetSQL(QString &SQL)
{
    QStringList checked;
    for (int i = 0; i < ChckLBxOperations->count(); ++i)
        if (ChckLBxOperations->item(i)->checkState() == Qt::Checked)
            checked << SqlStringLiteral(ChckLBxOperations->item(i)->data(Qt::UserRole).toString());
    QString actions;
    if (!checked.isEmpty() && checked.size() < ChckLBxOperations->count())
        actions = QStringLiteral(" and l.Operation in (") + checked.join(u',') + QStringLiteral(") ");
    QString table;
    if (cxcbxTableList->currentIndex() > 0)
        table = QStringLiteral(" and l.TableName = ") + SqlStringLiteral(cxcbxTableList->currentData().toString())
                + QStringLiteral(" ");
    if (cxcbxFieldList->currentIndex() > 0)
        table += QStringLiteral(" and exists (select 1 from xp_log_fields ff where ff.idlog = l.idlog and ff.fname = ")
                 + SqlStringLiteral(cxcbxFieldList->currentData().toString()) + QStringLiteral(") ");
    QString user;
    if (cxcbxUserList->currentIndex() > 0)
        user = QStringLiteral(" and p.mid = ") + QString::number(cxcbxUserList->currentData().toInt());
    QString newValue, oldValue;
    LinkedValueExpressions(newValue, oldValue);
    SQL = placeholders(QString::fromUtf8(LogListSql), {PeriodCondition(), actions, table, user, newValue, oldValue});
}

void TxpLogViewForm::Refresh()
{
    TxpLookForm::Refresh();
    const int c = DataSource()->IndexOfColumn(QStringLiteral("Когда"));
    if (c >= 0 && !DataGrid->itemDelegateForColumn(c))
        DataGrid->setItemDelegateForColumn(c, new TLogWhenDelegate(DataGrid));
}

void TxpLogViewForm::RefreshButtonClick()
{
    const QDateTime from = xp::naiveDateTime(cxDateEditFrom->Date(), cxTimeEditFrom->time());
    const QDateTime to = xp::naiveDateTime(cxDateEditTo->Date(), cxTimeEditTo->time());
    if (to > from.addYears(1)) {
        ShowWarning(QStringLiteral("Разница между \"С\" и \"по\" не должна превышать год."));
        return;
    }
    Refresh();
}

void TxpLogViewForm::AdvGlowButton1Click()
{
    DataSource()->ExportToSpreadsheet();
}
