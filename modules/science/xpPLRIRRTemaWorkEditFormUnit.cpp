/*
 * Edits one work of the thematic plan inside its section's working copy. The text fields are bound
 * to the table through DataSource, while the two dates and the done mark are plain widgets that
 * LoadData fills and SaveData copies back. Picking a position may fill in the person and division,
 * picking a person fills in the position and division, and picking a division changes nothing
 * else. The keys of these picks live only in the form; the row keeps texts. The author and period
 * columns are derived, so SaveData recomputes them after the base save, in the same transaction.
 */
#include "xpPLRIRRTemaWorkEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "ModuleSql.h"
#include "ScienceSignedRecord.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

TxpPLRIRRTemaWorkEditForm::TxpPLRIRRTemaWorkEditForm(QObject *Owner)
    : TxpPLRIRRRowEditForm(Owner, QStringLiteral("pitw_id"), QStringLiteral("plrirrt_id"), QStringLiteral("Тематический план ПЛР и ИРР"))
{
    setObjectName(QStringLiteral("xpPLRIRRTemaWorkEditForm"));
    buildUi();
    // The base was constructed with deferred creation, so this call has to wait until buildUi has
    // made the widgets.
    FinishCreate();
}

QString TxpPLRIRRTemaWorkEditForm::AuthorExpression()
{
    // CONCAT_WS skips nulls, so a row without a name shows just the position, with no leading
    // comma. An empty string would not be skipped, which is why setText stores null for empty
    // text.
    return QStringLiteral("CONCAT_WS(', ', fio, \"position\")");
}

QString TxpPLRIRRTemaWorkEditForm::PeriodExpression()
{
    // From 2 March to 15 April gives "02.03 - 15.04"; with no start it is " - 15.04", and with
    // neither date it is empty. COALESCE is needed because joining a null with || makes the whole
    // result null. The plan form uses the same expression to build the copy, so loaded and edited
    // rows read alike.
    return QStringLiteral("CASE WHEN date_from IS NULL AND date_to IS NULL THEN '' \r\n"
                          "  ELSE COALESCE(to_char(date_from, 'DD.MM'), '') || ' - ' || COALESCE(to_char(date_to, 'DD.MM'), '') END");
}

void TxpPLRIRRTemaWorkEditForm::buildUi()
{
    using namespace xp::record_form;
    setWindowTitle(QStringLiteral("Работа"));
    resize(640, 520);
    auto *grid = new QGridLayout(ClientPanel);
    grid->setColumnStretch(1, 1);
    int row = 0;
    cxNum = DBText(ClientPanel, DataSource, "cxNum", "num");
    // The number is given by NewData and later changed by the plan form's renumbering and moves,
    // so it is not typed here.
    cxNum->setReadOnly(true);
    cxNum->setMaximumWidth(80);
    AddRow(grid, row, ClientPanel, QStringLiteral("Номер п/п"), cxNum);
    cxTitle = DBMemo(ClientPanel, DataSource, "cxTitle", "title");
    AddRow(grid, row, ClientPanel, QStringLiteral("Наименование мероприятия"), cxTitle);
    auto *period = new QHBoxLayout;
    cxDateFrom = new TcxDateEdit(ClientPanel);
    cxDateFrom->setObjectName(QStringLiteral("cxDateFrom"));
    cxDateTo = new TcxDateEdit(ClientPanel);
    cxDateTo->setObjectName(QStringLiteral("cxDateTo"));
    QLabel *lFrom = Label(ClientPanel, "lDateFrom", QStringLiteral("Период проведения с"));
    QLabel *lTo = Label(ClientPanel, "lDateTo", QStringLiteral("по"));
    lFrom->setBuddy(cxDateFrom);
    lTo->setBuddy(cxDateTo);
    period->addWidget(cxDateFrom);
    period->addWidget(lTo);
    period->addWidget(cxDateTo);
    period->addStretch(1);
    grid->addWidget(lFrom, row, 0);
    grid->addLayout(period, row++, 1);
    // Builds one line of label, bound text and "..." button. The grid row is captured by reference
    // and moves on with each call, so the order of the calls below is the order on screen. The
    // button comes back through B and the edit as the result; the label's name is built from the
    // edit's, as in lcxPos.
    const auto picked = [&](const char *Name, const char *Field, const char *Button, const QString &Caption, TAdvGlowButton *&B) {
        TcxDBTextEdit *e = DBText(ClientPanel, DataSource, Name, Field, 255);
        B = new TAdvGlowButton(ClientPanel);
        B->setObjectName(QString::fromLatin1(Button));
        B->setText(QStringLiteral("..."));
        B->setFixedWidth(28);
        // In a dialog, Enter pressed in a text field could otherwise trigger an auto-default
        // button and open a picker.
        B->setAutoDefault(false);
        auto *line = new QHBoxLayout;
        line->addWidget(e, 1);
        line->addWidget(B);
        QLabel *l = Label(ClientPanel, (QByteArray("l") + Name).constData(), Caption);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addLayout(line, row++, 1);
        return e;
    };
    cxPos = picked("cxPos", "position", "sbPos", QStringLiteral("Должность"), sbPos);
    cxFIO = picked("cxFIO", "fio", "sbFIO", QStringLiteral("ФИО"), sbFIO);
    cxDivision = picked("cxDivision", "division", "sbDivision", QStringLiteral("Подразделение"), sbDivision);
    cxProposal = DBMemo(ClientPanel, DataSource, "cxProposal", "proposal");
    AddRow(grid, row, ClientPanel, QStringLiteral("Предложения по дальнейшему применению"), cxProposal);
    cxDone = new QCheckBox(QStringLiteral("Отметка о выполнении"), ClientPanel);
    cxDone->setObjectName(QStringLiteral("cxDone"));
    grid->addWidget(cxDone, row++, 1);
    // The check box and the dates are not bound to table fields, so they have to report changes
    // themselves. The signal toggled also fires when code changes the box, which is why LoadData
    // blocks it.
    connect(cxDone, &QCheckBox::toggled, this, [this] { MarkChanged(); });
    // Unlike textChanged, textEdited is not emitted when code sets the text, so filling the dates
    // on load does not count as an edit.
    for (TcxDateEdit *d : {cxDateFrom, cxDateTo})
        connect(d, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    connect(sbPos, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("sbPosClick"), [this] { sbPosClick(); }); });
    connect(sbFIO, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("sbFIOClick"), [this] { sbFIOClick(); }); });
    connect(sbDivision, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("sbDivisionClick"), [this] { sbDivisionClick(); }); });
}

void TxpPLRIRRTemaWorkEditForm::NewData()
{
    TxpPLRIRRRowEditForm::NewData();
    // The box is not bound to the table, so the new row cannot reset it.
    cxDone->setChecked(false);
}

void TxpPLRIRRTemaWorkEditForm::LoadData()
{
    TxpEditForm::LoadData();
    for (const auto &[edit, field] : {std::pair{cxDateFrom, "date_from"}, std::pair{cxDateTo, "date_to"}}) {
        TField *f = Table->FieldByName(QString::fromLatin1(field));
        // The clear matters when the form held another date before: a null field must not leave
        // the old one on screen.
        if (f->IsNull())
            edit->clear();
        else
            edit->setDate(f->AsDateTime().date());
    }
    TField *done = Table->FieldByName(QStringLiteral("is_done"));
    // Without the blocker, loading a finished work would call MarkChanged although the user had
    // touched nothing.
    const QSignalBlocker quiet(cxDone);
    // A null mark counts as not done, as does any value other than 1.
    cxDone->setChecked(!done->IsNull() && done->AsInteger() == 1);
}

bool TxpPLRIRRTemaWorkEditForm::ValidateData()
{
    // Trimmed first, so a title of spaces or line breaks is refused too.
    if (cxTitle->toPlainText().trimmed().isEmpty()) {
        cxTitle->setFocus();
        ShowInformation(QStringLiteral("Укажите наименование мероприятия"));
        return false;
    }
    // The order is checked only when both ends are given, so an open period passes. Equal dates
    // pass as well: 10.05 to 10.05 is accepted, 11.05 to 10.05 is not.
    if (!cxDateFrom->IsEmpty() && !cxDateTo->IsEmpty()
        && cxDateFrom->Date() > cxDateTo->Date()) {
        cxDateFrom->setFocus();
        ShowInformation(QStringLiteral("Дата начала периода позже даты окончания периода"));
        return false;
    }
    return true;
}

void TxpPLRIRRTemaWorkEditForm::SaveData()
{
    // The check comes before anything is written to the row, so a refused save leaves the table
    // fields untouched and Accepted false.
    Accepted = ValidateData();
    if (!Accepted)
        return;
    // This also puts a browsed row into the edit state, which the field writes below depend on.
    SetPlanAndSection();
    Table->FieldByName(QStringLiteral("is_done"))->SetAsInteger(cxDone->isChecked() ? 1 : 0);
    // Used twice: for the fields just below, and after the base save to decide which dates are set
    // to null by statement.
    const bool noFrom = cxDateFrom->IsEmpty(), noTo = cxDateTo->IsEmpty();
    for (const auto &[edit, field, empty] : {std::tuple{cxDateFrom, "date_from", noFrom}, std::tuple{cxDateTo, "date_to", noTo}}) {
        TField *f = Table->FieldByName(QString::fromLatin1(field));
        // An edit that is not empty but holds no valid date clears the field as well.
        if (empty || !edit->Date().isValid())
            f->Clear();
        else
            f->SetAsDateTime(QDateTime(edit->Date(), QTime(0, 0)));
    }
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The base save goes first, because the statements after it find the row in the working
        // copy by the key in ID.
        TxpEditForm::SaveData();
        const qint32 key = qint32(xp::varToInt64(ID));
        const QString copy = Table->TableName();
        QStringList statements;
        if (noFrom)
            statements << xp::format(QStringLiteral("UPDATE %0:s SET date_from = NULL WHERE pitw_id = %1:d"), {copy, key});
        if (noTo)
            statements << xp::format(QStringLiteral("UPDATE %0:s SET date_to = NULL WHERE pitw_id = %1:d"), {copy, key});
        // Must come after the date statements: the expressions read the row as it stands when this
        // one runs. With the start just emptied and an end of 15 April, the period becomes " -
        // 15.04"; run earlier, it could still show the old start.
        statements << xp::format(QStringLiteral("UPDATE %0:s SET \"period\" = %2:s, author = %3:s WHERE pitw_id = %1:d"),
                                 {copy, key, PeriodExpression(), AuthorExpression()});
        for (const QString &s : statements)
            dataModule().ExecuteSQL(s);
    });
}

void TxpPLRIRRTemaWorkEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // The row stores texts and not keys, so earlier picks cannot be recovered. Zero means no
    // choice yet, and sbFIOClick then lists people of every position.
    PositionKey = PersonKey = DivisionKey = 0;
    if (!ViewOnly)
        return;
    cxTitle->setReadOnly(true);
    // Read-only edits still let the user select and copy the text; a check box has no such mode,
    // so it is disabled with the buttons below.
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{cxDateFrom, cxDateTo, cxPos, cxFIO, cxDivision})
        e->setReadOnly(true);
    cxProposal->setReadOnly(true);
    for (QWidget *w : std::initializer_list<QWidget *>{sbPos, sbFIO, sbDivision, cxDone})
        w->setEnabled(false);
    SaveButton->setVisible(false);
}

void TxpPLRIRRTemaWorkEditForm::setText(const char *Field, const QString &Text)
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(QString::fromLatin1(Field));
    // Null rather than an empty string, so that AuthorExpression leaves the part out together with
    // its comma.
    if (Text.isEmpty())
        f->Clear();
    else
        f->SetAsString(Text);
}

void TxpPLRIRRTemaWorkEditForm::sbPosClick()
{
    const qint32 pid = xp::science::PickStaffPosition(this, PositionKey);
    // Without a positive key the handler ends here, and the texts and earlier picks stay as they
    // were.
    if (pid <= 0)
        return;
    PositionKey = pid;
    setText("position", xp::science::PositionName(pid));
    // Finds who holds the position now. The left joins keep a holder who has no rank or division
    // on record.
    std::unique_ptr<TqdmQuery> holders = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT vs.mid, CONCAT_WS(' ', mr.short_title, xp_f_get_mid_fio(vs.mid, 1)) AS fio, \r\n"
                                  "       vd.id AS division_id, vd.name AS division_name \r\n"
                                  "FROM vw_staff vs \r\n"
                                  "JOIN xp_personal_file pf ON pf.mid = vs.mid \r\n"
                                  "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                                  "LEFT JOIN vw_divisions vd ON vd.id = vs.depid \r\n"
                                  "WHERE vs.positionid = %0:d"),
                   {pid}));
    // The person and division are filled in only when the staff list gives exactly one row. With
    // none, or with two or more, the choice is open: both texts are emptied, so the previous
    // person is not left beside the new position, and the user can pick from sbFIOClick's list,
    // now limited to this position.
    if (holders->RecordCount() == 1) {
        PersonKey = holders->FieldByName(QStringLiteral("mid"))->AsInteger();
        DivisionKey = holders->FieldByName(QStringLiteral("division_id"))->AsInteger();
        setText("fio", holders->FieldByName(QStringLiteral("fio"))->AsString());
        setText("division", holders->FieldByName(QStringLiteral("division_name"))->AsString());
    } else {
        PersonKey = DivisionKey = 0;
        setText("fio", QString());
        setText("division", QString());
    }
    MarkChanged();
}

void TxpPLRIRRTemaWorkEditForm::sbFIOClick()
{
    QString chosen;
    // A PositionKey of 0 makes the condition true for every row; with 9 the list holds only people
    // in position 9. A true result from SelectValues ends the handler with nothing changed.
    if (!SelectValues(xp::format(QStringLiteral("SELECT DISTINCT pf.mid, xp_f_get_mid_fio(pf.mid, 0) AS \"ФИО\", mr.short_title AS \"Звание\", \r\n"
                                                "       pos.name AS \"Должность\", vd.name AS \"Подразделение\" \r\n"
                                                "FROM xp_personal_file pf \r\n"
                                                "JOIN vw_staff vs ON vs.mid = pf.mid \r\n"
                                                "JOIN positions pos ON pos.pid = vs.positionid \r\n"
                                                "LEFT JOIN vw_divisions vd ON vd.id = vs.depid \r\n"
                                                "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                                                "WHERE (%0:d = 0 OR pos.pid = %0:d) \r\n"
                                                "ORDER BY 2"),
                                 {PositionKey}),
                      QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор отрудника"), false, false, PersonKey, QString(), QString(), QString(), false, false))
        return;
    // Takes the first key of a comma-separated list, so "17,23" gives 17. Empty or non-numeric
    // text gives 0 and is dropped by the next check.
    const qint32 mid = chosen.section(QLatin1Char(','), 0, 0).toInt();
    if (mid <= 0)
        return;
    PersonKey = mid;
    // One person may have several staff rows, so a single one is chosen: the main one first, then
    // the lowest id. For someone whose main position is 4 and second is 9, the result is 4 when no
    // position was picked and 9 when PositionKey is 9.
    std::unique_ptr<TqdmQuery> person = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT CONCAT_WS(' ', mr.short_title, xp_f_get_mid_fio(pf.mid, 1)) AS fio, pos.pid, \r\n"
                                  "       pos.name AS position_name, vd.id AS division_id, vd.name AS division_name \r\n"
                                  "FROM xp_personal_file pf \r\n"
                                  "JOIN vw_staff vs ON vs.mid = pf.mid \r\n"
                                  "JOIN positions pos ON pos.pid = vs.positionid \r\n"
                                  "LEFT JOIN vw_divisions vd ON vd.id = vs.depid \r\n"
                                  "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" \r\n"
                                  "WHERE pf.mid = %0:d AND (%1:d = 0 OR pos.pid = %1:d) \r\n"
                                  "ORDER BY vs.is_main DESC, vs.id \r\n"
                                  "LIMIT 1"),
                   {mid, PositionKey}));
    if (person->Eof())
        return;
    // From here on the people list is limited to this position, until another is picked or the
    // form is shown again.
    PositionKey = person->FieldByName(QStringLiteral("pid"))->AsInteger();
    DivisionKey = person->FieldByName(QStringLiteral("division_id"))->AsInteger();
    setText("position", person->FieldByName(QStringLiteral("position_name"))->AsString());
    setText("fio", person->FieldByName(QStringLiteral("fio"))->AsString());
    setText("division", person->FieldByName(QStringLiteral("division_name"))->AsString());
    MarkChanged();
}

void TxpPLRIRRTemaWorkEditForm::sbDivisionClick()
{
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT id, name AS \"Подразделение\" FROM vw_divisions ORDER BY name"), QStringLiteral("vw_divisions"),
                      QStringLiteral("id"), this, QVariant(), chosen, QString(), QStringLiteral("Выбор подразделения"), false, false,
                      DivisionKey, QString(), QString(), QString(), false, false))
        return;
    bool isKey = false;
    // Success of the conversion is tested, not the sign of the number, so empty text stops here
    // while any whole number goes on as a key.
    const qint32 id = chosen.section(QLatin1Char(','), 0, 0).toInt(&isKey);
    if (!isKey)
        return;
    DivisionKey = id;
    // The selection returns keys, so the name is read separately. Only the division text changes;
    // the person and position stay, even if they belong to another division.
    setText("division", xp::sqlText(xp::format(QStringLiteral("SELECT name FROM vw_divisions WHERE id = %0:d; "), {id})));
    MarkChanged();
}
