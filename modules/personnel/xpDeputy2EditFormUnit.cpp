#include "xpDeputy2EditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The orders a substitution is made under: the appointment orders of the
// personnel movements.
const char *const DeputyOrdersSQL =
    "SELECT idorder, ordernum as \"№ приказа\", orderdate as \"дата приказа\", nir_name as \"Название приказа\",  "
    "COALESCE(xp_get_order_target(o.idorder),'Общеакадемический') as \"Подразделения\" FROM orders o    "
    "JOIN order_sub_type st ON st.order_sub_type =o.order_sub_type    "
    "JOIN order_types t ON t.order_type_id = o.order_type_id AND t.doc_type = o.doc_type "
    "WHERE o.doc_type='O'  AND t.order_type_id = 29  AND st.code = '21' ORDER BY orderdate desc ";

// Working staff, and learners whose latest status is a transfer, with their
// main positions; the frame's pending positions come first.
const char *const DeputyPeopleSQL =
    "SELECT p.mid, xp_f_get_mid_fio(p.mid,0) as \"ФИО\", string_agg(pos.name,', ') as \"Основная должность\" "
    "FROM people p  JOIN (SELECT pf1.mid, \"Position\" FROM xp_personal_file pf1   LEFT JOIN tmpPF t ON t.mid=pf1.mid   "
    "WHERE t.mid IS NULL  UNION SELECT mid,pid as \"Position\" FROM tmpPF  )pf ON pf.mid=p.mid  "
    "LEFT JOIN positions pos ON  pos.pid=pf.\"Position\"  JOIN teachers t on t.mid = p.mid "
    "WHERE p.mid IN (SELECT mid FROM xp_personal_file WHERE workstatus = 'Работает'   "
    "UNION SELECT mid FROM xp_personal_file pf JOIN xp_status st ON st.xp_key = (       "
    "SELECT xs.xp_key       FROM groupuser_transfer gt       JOIN xp_status xs ON gt.xp_status = xs.xp_key       "
    "WHERE gt.mid = pf.mid       ORDER BY gt.xp_date DESC, gt.xp_status       LIMIT 1) "
    "WHERE category in (3,4) AND COALESCE(st.name, '') IN ('Перевод на следующий курс', 'Перевод в другую группу', "
    "'Перевод на следующий курс условно', 'Включен в состав группы')) GROUP BY p.mid ORDER BY 2 ";

const char *const DeputyClashText =
    "Найдены пересечения с уже назначенными занятиями. \r\nДа - замена произойдет для всех занятий \r\n"
    "Нет - замена произойдет только для занятий без пересечений \r\nОтмена - расписание не будет изменено";

QString personText(qint32 Mid)
{
    QString text;
    if (Mid > 0)
        dataModule().GetStringFromSQL(text, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,1)"), {qint64(Mid)}));
    return text;
}

QString orderText(qint32 Id)
{
    QString text;
    if (Id > 0)
        dataModule().GetStringFromSQL(
            text, xp::format(QStringLiteral("SELECT concat_ws(' от ',ordernum,date_format(orderdate,'%%d.%%m.%%Y')) "
                                            "FROM orders WHERE idorder=%d"),
                             {qint64(Id)}));
    return text;
}

} // namespace

void EnsurePendingPositionsTable()
{
    QVariant exists;
    dataModule().GetValueFromSQL(exists, QStringLiteral("SELECT to_regclass('pg_temp.tmppf')::text"));
    if (xp::varIsEmptyOrNull(exists))
        dataModule().ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE tmpPF (pid INTEGER, mid INTEGER);"));
}

TxpDeputy2EditForm::TxpDeputy2EditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpDeputy2EditForm::buildUi()
{
    setObjectName(QStringLiteral("xpDeputy2EditForm"));
    setWindowTitle(QStringLiteral("Замещение"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *fields = new QFormLayout;
    cbDeputyType = new TcxComboBox(ClientArea());
    cbDeputyType->setObjectName(QStringLiteral("cbDeputyType"));
    cbDeputyType->setStyle(TComboBoxStyle::csDropDownList);
    cbDeputyType->addItems({QStringLiteral("ВРИО"), QStringLiteral("ВРИД")});
    cbDeputyType->setCurrentIndex(-1);
    eDeputy = new TqdmButtonEdit(ClientArea());
    eDeputy->setObjectName(QStringLiteral("eDeputy"));
    ePosition = new QLineEdit(ClientArea());
    ePosition->setObjectName(QStringLiteral("ePosition"));
    ePosition->setReadOnly(true);
    eDateStart = new TcxRxDateEdit(ClientArea());
    eDateStart->setObjectName(QStringLiteral("eDateStart"));
    eDateEnd = new TcxRxDateEdit(ClientArea());
    eDateEnd->setObjectName(QStringLiteral("eDateEnd"));
    eOrder = new TqdmButtonEdit(ClientArea());
    eOrder->setObjectName(QStringLiteral("eOrder"));
    fields->addRow(QStringLiteral("Тип замещения"), cbDeputyType);
    fields->addRow(QStringLiteral("ФИО сотрудника"), eDeputy);
    fields->addRow(QString(), ePosition);
    fields->addRow(QStringLiteral("Дата назначения"), eDateStart);
    fields->addRow(QStringLiteral("Дата прекращения"), eDateEnd);
    fields->addRow(QStringLiteral("Приказ"), eOrder);
    root->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);

    eDeputy->setOnButtonClick([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("eDeputyButtonClick"), QStringLiteral("forms"),
                       [this] { eDeputyButtonClick(); });
    });
    eOrder->setOnButtonClick([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("eOrderButtonClick"), QStringLiteral("forms"),
                       [this] { eOrderButtonClick(); });
    });
    connect(SaveButton, &QPushButton::clicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("SaveButtonClick"), QStringLiteral("forms"), [this] { SaveButtonClick(); });
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("CancelButtonClick"), QStringLiteral("forms"),
                       [this] { CancelButtonClick(); });
    });
}

void TxpDeputy2EditForm::FormCreate()
{
    TxpForm::FormCreate();
    Confirmed = false;
}

void TxpDeputy2EditForm::FormShow()
{
    TxpForm::FormShow();
    LoadInputs();
}

void TxpDeputy2EditForm::SetMode(bool Start)
{
    m_start = Start;
    setWindowTitle(Start ? QStringLiteral("Назначить замещение") : QStringLiteral("Прекратить замещение"));
    for (QWidget *w : {static_cast<QWidget *>(cbDeputyType), static_cast<QWidget *>(eDeputy),
                       static_cast<QWidget *>(eDateStart), static_cast<QWidget *>(ePosition),
                       static_cast<QWidget *>(eOrder)})
        w->setEnabled(Start);
    eDateEnd->setEnabled(true);
}

int TxpDeputy2EditForm::ShowStart()
{
    SetMode(true);
    return ShowModal();
}

int TxpDeputy2EditForm::ShowEnd()
{
    SetMode(false);
    return ShowModal();
}

QDate TxpDeputy2EditForm::DateOfText(const QString &Text)
{
    const QString t = Text.trimmed();
    if (t.size() < 10)
        return QDate();
    return QDate(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
}

QString TxpDeputy2EditForm::SqlDate(const QDate &Date)
{
    return Date.isValid() ? SqlStringLiteral(Date.toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("NULL");
}

void TxpDeputy2EditForm::LoadInputs()
{
    const int type = cbDeputyType->findText(DeputyTypeText);
    cbDeputyType->setCurrentIndex(type);
    ePosition->setText(PositionName);
    eDateStart->setDate(DateOfText(DateStartText));
    eDateEnd->setDate(DateOfText(DateEndText));
    eDeputy->setText(personText(DeputyMid));
    eOrder->setText(orderText(OrderId));
}

QString TxpDeputy2EditForm::DeputyType() const
{
    return cbDeputyType->currentText();
}

QString TxpDeputy2EditForm::DateStartSQL() const
{
    return SqlDate(eDateStart->Date());
}

QString TxpDeputy2EditForm::DateEndSQL() const
{
    return SqlDate(eDateEnd->Date());
}

void TxpDeputy2EditForm::eDeputyButtonClick()
{
    EnsurePendingPositionsTable();
    QString result;
    if (!SelectValues(QString::fromUtf8(DeputyPeopleSQL), QStringLiteral("people"), QStringLiteral("mid"), this,
                      QVariant(), result, QString(), QStringLiteral("ФИО сотрудника"), false, false, DeputyMid,
                      QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    const qint32 mid = result.trimmed().toInt(&ok);
    if (!ok)
        return;
    DeputyMid = mid;
    eDeputy->setText(personText(mid));
}

void TxpDeputy2EditForm::eOrderButtonClick()
{
    QString result;
    if (!SelectValuesWithAccess(QString::fromUtf8(DeputyOrdersSQL), QStringLiteral("orders"), QStringLiteral("idorder"),
                                this, QVariant(), result, QStringLiteral("O"), QStringLiteral("Приказ"), true, false,
                                OrderId, QStringLiteral("Режимы"), QStringLiteral("Приказы"), QString(), QString()))
        return;
    bool ok = false;
    const qint32 id = result.trimmed().toInt(&ok);
    if (!ok)
        return;
    OrderId = id;
    eOrder->setText(orderText(id));
}

bool TxpDeputy2EditForm::checkInputs()
{
    struct Check
    {
        bool Failed;
        const char *Text;
        QWidget *Field;
    };
    const Check checks[] = {
        {m_start && cbDeputyType->currentText().trimmed().isEmpty(), "Укажите тип замещения", cbDeputyType},
        {m_start && DeputyMid <= 0, "Выберите сотрудника", eDeputy},
        {m_start && eDateStart->IsEmpty(), "Укажите дату начала замещения", eDateStart},
        {m_start && eDateEnd->IsEmpty(), "Укажите дату окончания замещения", eDateEnd},
        {!m_start && eDateEnd->IsEmpty(), "Укажите дату", eDateEnd},
        {m_start && OrderId <= 0, "Выберите приказ", eOrder},
    };
    for (const Check &c : checks)
        if (c.Failed) {
            if (c.Field->isEnabled())
                c.Field->setFocus();
            ShowInformation(QString::fromUtf8(c.Text));
            return false;
        }
    return true;
}

bool TxpDeputy2EditForm::askLessons(const QString &Start, const QString &End, QString &List)
{
    List.clear();
    QString holder;
    dataModule().GetStringFromSQL(
        holder, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%0:d, 0) \r\nFROM vw_schedule \r\n"
                                          "WHERE %0:d = ANY(teacher_mid) \r\n  AND lesson_date BETWEEN %1:s AND %2:s "),
                           {qint64(HolderMid), Start, End}));
    if (holder.isEmpty())
        return true;
    const TModalResult handOver = WarningYesNoCancel(
        xp::format(QStringLiteral("%0:s в указанные даты присутствует в расписании. Заменить его на %1:s? "),
                   {holder, personText(DeputyMid)}));
    if (handOver == mrCancel)
        return false;
    if (handOver != mrYes)
        return true;
    const QString clashes = xp::format(
        QStringLiteral("WITH d AS ( \r\n  SELECT \r\n    lesson_date::date, \r\n"
                       "    ARRAY_APPEND(extra_periods, period) AS periods \r\n  FROM vw_schedule \r\n"
                       "  WHERE %0:d = ANY(teacher_mid) \r\n    AND lesson_date BETWEEN %2:s AND %3:s \r\n  -- \r\n"
                       "  UNION \r\n  -- \r\n  SELECT \r\n    lesson_date::date, \r\n"
                       "    ARRAY_APPEND(extra_periods, period) AS periods \r\n  FROM vw_schedule \r\n"
                       "  WHERE sheid IN (SELECT UNNEST(sheids) FROM tmpCPdep WHERE deputy_mid = %1:d) \r\n"
                       "  ORDER BY lesson_date) \r\nSELECT \r\n"
                       "  TO_CHAR(vs.lesson_date::date, 'DD.MM.YYYY')::varchar(50) AS \"Дата занятия\", \r\n"
                       "  vs.groupname AS \"Группа\", \r\n  crs.title AS \"Дисциплина\" \r\nFROM vw_schedule vs \r\n"
                       "JOIN d ON d.lesson_date = vs.lesson_date AND ARRAY_APPEND(vs.extra_periods, vs.period) && d.periods \r\n"
                       "JOIN courses crs ON crs.cid = vs.cid \r\nWHERE vs.lesson_date BETWEEN %2:s AND %3:s \r\n"
                       "  AND %1:d = ANY(vs.teacher_mid); "),
        {qint64(HolderMid), qint64(DeputyMid), Start, End});
    bool onlyFree = false;
    if (!dataModule().CreateDataSetFromSQL(clashes)->IsEmpty()) {
        const TModalResult all = ConfirmWithGrid(clashes, QString::fromUtf8(DeputyClashText));
        if (all == mrCancel)
            return false;
        onlyFree = all != mrYes;
    }
    QString sql = xp::format(
        QStringLiteral("SELECT STRING_AGG(vs.sheid::varchar, ',') \r\nFROM vw_schedule vs \r\n"
                       "LEFT JOIN vw_schedule vs2 \r\n       ON vs2.lesson_date = vs.lesson_date \r\n"
                       "      AND %1:d = ANY(vs2.teacher_mid) \r\n"
                       "      AND ARRAY_APPEND(vs.extra_periods, vs.period) && ARRAY_APPEND(vs2.extra_periods, vs2.period) \r\n"
                       "WHERE vs.lesson_date BETWEEN %2:s AND %3:s \r\n  AND %0:d = ANY(vs.teacher_mid) "),
        {qint64(HolderMid), qint64(DeputyMid), Start, End});
    if (onlyFree)
        sql += QStringLiteral("  AND vs2.sheid IS NULL; ");
    dataModule().GetStringFromSQL(List, sql);
    return true;
}

void TxpDeputy2EditForm::SaveButtonClick()
{
    if (!checkInputs())
        return;
    // Confirmed only once the questions are through: a cancelled question
    // keeps the dialog open and unconfirmed.
    QString lessons;
    if (!askLessons(DateStartSQL(), DateEndSQL(), lessons))
        return;
    Lessons = lessons;
    Confirmed = true;
    SetModalResult(mrOk);
}

void TxpDeputy2EditForm::CancelButtonClick()
{
    Confirmed = false;
    SetModalResult(mrCancel);
}
