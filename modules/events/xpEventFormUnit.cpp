/*
 * Shows the events of one plan level over a chosen period as an HTML page and opens, deletes and
 * prints them. Combo boxes narrow the list through two chains: faculty, cathedra and group for
 * those who take part; division, position and employee for those responsible. A choice in them
 * refills the boxes that depend on it but leaves the page alone until the refresh button is
 * pressed. BuildEventsView turns the boxes into SQL and the rows into PageText; a click on a row's
 * link stores SelectedId, which the edit, delete and results handlers read. Level has to be set
 * before the form is shown, because the queries, the caption and the access section depend on it.
 */
#include "xpEventFormUnit.h"

#include "NewsResultsFormUnit.h"
#include "xpEventEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "ProgramMessages.h"
#include "StringList.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDateChecks.h"
#include "xpEditFormUnit.h"
#include "xpHtmlView.h"
#include "xpMemParamManagerUnit.h"
#include "report_frames/xpReportVariablesUnit.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Unit keys from different tables share one number space by carrying a type bit above the low 28
// bits. Shifting a key right by 28 gives 0 for a plain faculty id, 1 for a struct_divisions row
// and 2 for a cathedra. Cathedra 5 becomes 536870917: shifted it gives 2, and masked with
// kUnitMask it gives 5 again. The SQL texts below write the same bits as decimal literals, so a
// change here must be made there too.
constexpr qint64 kDivisionBit = 268435456;
constexpr qint64 kCathedraBit = 536870912;
constexpr qint64 kUnitMask = 0xFFFFFFF;

// These texts are UTF-8 bytes in plain char arrays, so they are shown through QString::fromUtf8;
// fromLatin1 would garble the Cyrillic.
const char *const kLockRefused = "Некоторые записи невозможно удалить, так как они редактируются другими пользователями.";
const char *const kSelectOne = "Необходимо отметить одну запись.";

QString eventDate(const QDateTime &Value)
{
    return Value.date().toString(QStringLiteral("dd.MM.yyyy"));
}

// Minutes are the finest unit here, so the seconds of a stored time are dropped from the text,
// while eventMoment keeps them.
QString eventTime(const QDateTime &Value)
{
    return Value.time().toString(QStringLiteral("hh:mm"));
}

// A date, with its time when that is not midnight.
QString eventMoment(const QDateTime &Value)
{
    const QString day = eventDate(Value);
    return Value.time() == QTime(0, 0) ? day : day + u' ' + Value.time().toString(QStringLiteral("hh:mm:ss"));
}

// "Все" with key 0, then the tree items.
void fillTreeCombo(TcxComboBox *Box, const QString &SQL, const QString &Id, const QString &Parent, const QString &Name)
{
    // With an empty SQL the list stays empty and the box ends up with the "Все" item alone.
    // FillCathedras uses this to reset the box.
    TStringList items;
    if (!SQL.isEmpty())
        dataModule().FillTreeListFromSQL(&items, SQL, Id, Parent, Name, QString(), false);
    // Clearing and filling a box changes its current index, which would run the connected handler
    // half way through. Signals are therefore held back, and the caller has to refill the
    // dependent boxes itself.
    const QSignalBlocker quiet(Box);
    Box->clear();
    Box->addItem(ApplyVocabulary(QStringLiteral("Все")), QVariant(qint64(0)));
    for (int i = 0; i < items.Count(); ++i)
        Box->addItem(items.Strings(i), items.Objects(i));
    Box->setCurrentIndex(0);
}

// Fills a flat box, such as groups, positions or employees, and puts it on its first item. As in
// fillTreeCombo, no change handler runs during the filling.
void fillKeyedCombo(TcxComboBox *Box, const QString &SQL)
{
    const QSignalBlocker quiet(Box);
    dataModule().FillComboFromSQL(Box, SQL, true, false);
    Box->setCurrentIndex(0);
}

// The selected key, or 0 when there is none. The filters read 0 as "no restriction", so an empty
// box and the "Все" item act alike.
qint64 keyOf(const QComboBox *Box)
{
    return GetSelectedKey(Box, 0);
}

TAdvGlowButton *eventButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    // With auto-default off, pressing Enter in a date or combo box does not trigger one of the
    // dialog's buttons.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the widgets in code, then wires them. No box is filled here: that waits for FormShow,
// when Level is known.
TxpEventForm::TxpEventForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpEventForm"));
    UnitName = QStringLiteral("xpEventFormUnit");
    setWindowTitle(QStringLiteral("План-календарь основных мероприятий на месяц"));
    resize(1180, 700);
    auto *root = new QVBoxLayout(ClientArea());

    // The period, the month and the goals.
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Период"), this));
    BegDateEdit = new TcxDateEdit(this);
    BegDateEdit->setObjectName(QStringLiteral("BegDateEdit"));
    EndDateEdit = new TcxDateEdit(this);
    EndDateEdit->setObjectName(QStringLiteral("EndDateEdit"));
    top->addWidget(BegDateEdit);
    top->addWidget(EndDateEdit);
    cbMonthandYear = RowCombo(this, top, QStringLiteral("Мероприятия на месяц"), "cbMonthandYear", 170);
    cbMonthandYear->setStyle(TComboBoxStyle::csDropDownList);
    RefreshButton = eventButton(this, "RefreshButton", QStringLiteral("Обновить"));
    EditGoals = eventButton(this, "EditGoals", QStringLiteral("Цели"));
    top->addWidget(RefreshButton);
    top->addWidget(EditGoals);
    top->addStretch(1);
    root->addLayout(top);

    // Who takes part and who is responsible.
    auto *filters = new QHBoxLayout;
    const auto group = [this](const char *Name, const QString &Caption) {
        auto *g = new QGroupBox(Caption, this);
        g->setObjectName(QString::fromLatin1(Name));
        return g;
    };
    // Adds one captured line, label and box, to a filter group. The label's address is handed back
    // only when the caller passes a pointer for it; FillCathedras and FillClasses need lblCathedra
    // and lblClass to grey them together with their boxes.
    const auto row = [](QGroupBox *Box, QGridLayout *Grid, int Row, const QString &Caption, const char *Name, QLabel **Label) {
        auto *label = new QLabel(Caption, Box);
        auto *combo = new TcxComboBox(Box);
        combo->setObjectName(QString::fromLatin1(Name));
        combo->setStyle(TComboBoxStyle::csDropDownList);
        combo->setMinimumWidth(380);
        Grid->addWidget(label, Row, 0);
        Grid->addWidget(combo, Row, 1);
        if (Label)
            *Label = label;
        return combo;
    };
    MembersGroup = group("MembersGroup", QStringLiteral("Участники"));
    auto *members = new QGridLayout(MembersGroup);
    FacultyEdit = row(MembersGroup, members, 0, QStringLiteral("Факультет"), "FacultyEdit", nullptr);
    CathedraEdit = row(MembersGroup, members, 1, QStringLiteral("Кафедра"), "CathedraEdit", &lblCathedra);
    ClassEdit = row(MembersGroup, members, 2, QStringLiteral("Группа"), "ClassEdit", &lblClass);
    members->setColumnStretch(1, 1);
    ResponsibleGroup = group("ResponsibleGroup", QStringLiteral("Ответственные"));
    auto *responsible = new QGridLayout(ResponsibleGroup);
    edtDivision = row(ResponsibleGroup, responsible, 0, QStringLiteral("Подразделение"), "edtDivision", nullptr);
    edtPosition = row(ResponsibleGroup, responsible, 1, QStringLiteral("Должность"), "edtPosition", nullptr);
    TeacherCombo = row(ResponsibleGroup, responsible, 2, QStringLiteral("Сотрудник"), "TeacherCombo", nullptr);
    responsible->setColumnStretch(1, 1);
    filters->addWidget(MembersGroup, 1);
    filters->addWidget(ResponsibleGroup, 1);
    root->addLayout(filters);

    WebBrowser2 = new xp::HtmlView(this);
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    root->addWidget(WebBrowser2, 1);

    auto *bottom = new QHBoxLayout;
    CloseButton = eventButton(this, "CloseButton", QStringLiteral("Закрыть"));
    AddButton = eventButton(this, "AddButton", QStringLiteral("Добавить"));
    EditButton = eventButton(this, "EditButton", QStringLiteral("Изменить"));
    DeleteButton = eventButton(this, "DeleteButton", QStringLiteral("Удалить"));
    ResultsButton = eventButton(this, "ResultsButton", QStringLiteral("Результаты мероприятий"));
    PrintButton = eventButton(this, "PrintButton", QStringLiteral("Печать"));
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, ResultsButton, PrintButton})
        bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    root->addLayout(bottom);

    // Wraps a handler in a callable that passes it through Guard under the given name, so buttons
    // and boxes share one way of being run.
    const auto guard = [this](const char *Name, void (TxpEventForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    // currentIndexChanged also fires when code changes the index, not just the user, which is why
    // the fill helpers block signals. ClassEdit and TeacherCombo are not connected: they end their
    // chains, and no other box depends on them.
    const auto onChange = [this, guard](TcxComboBox *Box, const char *Name, void (TxpEventForm::*Handler)()) {
        connect(Box, &QComboBox::currentIndexChanged, this, [call = guard(Name, Handler)](int) { call(); });
    };
    onChange(cbMonthandYear, "cbMonthandYearClick", &TxpEventForm::cbMonthandYearClick);
    onChange(FacultyEdit, "FacultyEditPropertiesChange", &TxpEventForm::FacultyEditPropertiesChange);
    onChange(CathedraEdit, "CathedraEditPropertiesChange", &TxpEventForm::CathedraEditPropertiesChange);
    onChange(edtDivision, "edtDivisionPropertiesChange", &TxpEventForm::edtDivisionPropertiesChange);
    onChange(edtPosition, "edtPositionPropertiesChange", &TxpEventForm::edtPositionPropertiesChange);
    // Rows are picked by following a link in the page, so this signal does the work a radio
    // button's click would do.
    connect(WebBrowser2, &QTextBrowser::anchorClicked, this, [this](const QUrl &Link) { anchorClicked(Link); });
    connect(RefreshButton, &QAbstractButton::clicked, this, guard("RefreshButtonClick", &TxpEventForm::RefreshButtonClick));
    connect(EditGoals, &QAbstractButton::clicked, this, guard("EditGoalsClick", &TxpEventForm::EditGoalsClick));
    connect(AddButton, &QAbstractButton::clicked, this, guard("AddButtonClick", &TxpEventForm::AddButtonClick));
    connect(EditButton, &QAbstractButton::clicked, this, guard("EditButtonClick", &TxpEventForm::EditButtonClick));
    connect(DeleteButton, &QAbstractButton::clicked, this, guard("DeleteButtonClick", &TxpEventForm::DeleteButtonClick));
    connect(ResultsButton, &QAbstractButton::clicked, this, guard("ResultsButtonClick", &TxpEventForm::ResultsButtonClick));
    connect(PrintButton, &QAbstractButton::clicked, this, guard("PrintButtonClick", &TxpEventForm::PrintButtonClick));
    connect(CloseButton, &QAbstractButton::clicked, this, guard("CloseButtonClick", &TxpEventForm::CloseButtonClick));
    // Called after the widgets exist and are connected, so code run from here on can rely on them.
    FinishCreate();
}

TxpEventForm::~TxpEventForm() = default;

// --- texts

QString TxpEventForm::LevelText(int Level)
{
    // The same text serves as the window title and, through GetAccessSection, as the name under
    // which the rights are looked up. Rewording a title therefore also changes which access entry
    // is found. An unknown level gives an empty string, which both callers test for.
    switch (Level) {
    case 0:
        return QStringLiteral("План-календарь основных мероприятий образовательной организации на месяц");
    case 1:
        return QStringLiteral("План-календарь основных мероприятий факультета на месяц");
    case 2:
        return QStringLiteral("План-календарь основных мероприятий кафедры на месяц");
    case 3:
        return QStringLiteral("План-календарь основных мероприятий структурного подразделения на месяц");
    default:
        return QString();
    }
}

// Names the days whose bits are set in show, where bit 5 is day 0 and bit 11 is day 6. For show =
// 168 (8 + 32 + 128) bits 5 and 7 are set, so days 0 and 2 are listed, as ", a, b" before the
// comma is cut. With no day bits the result is empty.
QString TxpEventForm::FormatWeekdays(int Show)
{
    QString list;
    for (int day = 0; day < 7; ++day)
        if (Show & (1 << (5 + day)))
            list += QStringLiteral(", ") + WeekdayNameCase(day, 2, true);
    // The leading comma goes, its blank stays.
    if (list.startsWith(u','))
        list.remove(0, 1);
    return list;
}

// Words the time of an event from its rhythm bits: 4 is daily, 8 is weekly and neither is one-off.
// For show = 41 (1 + 8 + 32) the mask 12 leaves 8, so the weekly text with day 0 is built.
QString TxpEventForm::FormatEventWhen(const QDateTime &Date, const QDateTime &DEnd, int Show)
{
    switch (Show & 12) {
    case 0:
        // A one-off event within a single day gives its date once and then two times. One that
        // spans several days gives two full moments, where a midnight time is left out.
        if (Date.date() == DEnd.date())
            return eventDate(Date) + QStringLiteral(" с ") + eventTime(Date) + QStringLiteral(" до ") + eventTime(DEnd);
        return QStringLiteral("с ") + eventMoment(Date) + QStringLiteral(" по ") + eventMoment(DEnd);
    case 4:
        return QStringLiteral(" c ") + eventDate(Date) + QStringLiteral(" по ") + eventDate(DEnd) + QStringLiteral(" ежедневно ")
               + QStringLiteral(" с ") + eventTime(Date) + QStringLiteral(" до ") + eventTime(DEnd);
    case 8:
        return QStringLiteral(" c ") + eventDate(Date) + QStringLiteral(" по ") + eventDate(DEnd)
               + QStringLiteral(" еженедельно по ") + FormatWeekdays(Show) + QStringLiteral(" с ") + eventTime(Date)
               + QStringLiteral(" до ") + eventTime(DEnd);
    // Both rhythm bits set at once (12) match no wording, and the row's header then starts with an
    // empty time part.
    default:
        return QString();
    }
}

// Returns the key of the chosen item and of everything beneath it as "3,17,20", for an SQL IN list
// or an array. The tree is known here only by the indentation of the item texts, so it depends on
// children following their parent directly.
QString TxpEventForm::CollectBranchKeys(const QComboBox *Combo)
{
    const int i = Combo->currentIndex();
    // Index 0 is "Все" and -1 is no selection; both give an empty string, meaning no restriction.
    if (i <= 0)
        return QString();
    const QString text = Combo->itemText(i);
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == u' ')
        ++blanks;
    // Descendants are indented further than the chosen item.
    const QString deeper = QString(blanks + 1, u' ');
    QString keys = QString::number(GetComboKeyAt(Combo, i, 0));
    // The walk stops at the first item that is not deeper. If the chosen item has 2 blanks,
    // following items need at least 3: texts with 4, 6 and 4 blanks are taken, and the next one
    // with 2 ends the branch, even if deeper items come after it.
    for (int j = i + 1; j < Combo->count() && Combo->itemText(j).startsWith(deeper); ++j)
        keys += u',' + QString::number(GetComboKeyAt(Combo, j, 0));
    return keys;
}

// Turns the stored page into what the view shows, with a filled circle for the selected event and
// an empty one for the rest. The text outside the buttons is copied unchanged.
QString TxpEventForm::DisplayedPage(const QString &Page, const QString &Selected)
{
    // The view draws no form controls: each selection button becomes a link.
    static const QRegularExpression radio(
        QStringLiteral("<input class=\"WXE-SCHOOL\" type=\"radio\" id=\"(\\d+)\" name=\"selectcheck\" value=\"\" >"));
    // The pattern has to match the input element written by BuildEventsView character for
    // character. If the two drift apart, no link is made and no event can be selected.
    QString shown;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = radio.globalMatch(Page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        shown += Page.mid(from, m.capturedStart() - from);
        const QString id = m.captured(1);
        shown += QStringLiteral("<a href=\"select:%1\">%2</a>").arg(id, id == Selected ? QStringLiteral("●") : QStringLiteral("○"));
        from = m.capturedEnd();
    }
    return shown + Page.mid(from);
}

// --- filters

QString TxpEventForm::levelKindCondition() const
{
    // Maps the plan level to the kind column of vw_divisions: 1 to 2, 2 to 1 and 3 to 0. Level 0
    // adds no condition. The text uses the alias d, so the query it is appended to must join
    // vw_divisions under that name.
    switch (Level) {
    case 1:
        return QStringLiteral(" AND d.kind=2");
    case 2:
        return QStringLiteral(" AND d.kind=1");
    case 3:
        return QStringLiteral(" AND d.kind=0");
    default:
        return QString();
    }
}

// Restricts the events to those with matching participants. The narrowest choice wins: a group is
// tried first, then the cathedra or division, then the faculty, and the first one found returns at
// once. The broader boxes need no extra condition, as they only led to the narrower choice.
QString TxpEventForm::BuildMembersFilter() const
{
    // A disabled box may still hold items from an earlier choice, so its key counts as 0 here.
    const qint64 group = ClassEdit->isEnabled() ? keyOf(ClassEdit) : 0;
    if (group > 0)
        return xp::format(QStringLiteral("  AND nw.nid IN (SELECT m.nid FROM newsmembers m  INNER JOIN groupuser gu ON gu.mid = "
                                         "m.mid AND gu.cid = -1 AND gu.gid = %d )"),
                          {qint64(group)});
    const qint64 unit = CathedraEdit->isEnabled() ? keyOf(CathedraEdit) : 0;
    if (unit > 0) {
        QString sql = QStringLiteral("  AND nw.nid IN (");
        // For a cathedra the participants are looked for in two ways: through student groups,
        // which store the plain id and so need the mask, and through personnel, whose division id
        // carries the type bit. A division has no groups, so only the second query is used for it.
        if ((unit >> 28) == 2)
            sql += xp::format(QStringLiteral("SELECT m.nid FROM newsmembers m INNER JOIN groupuser gu ON gu.mid = m.mid AND "
                                             "gu.cid = -1 INNER JOIN groupname gn ON gn.gid = gu.gid AND gn.idcathedra = %d "),
                              {qint64(unit & kUnitMask)})
                   + QStringLiteral("UNION ");
        sql += xp::format(QStringLiteral("SELECT m.nid FROM newsmembers m INNER JOIN vw_divisions vd ON vd.id = %d INNER JOIN "
                                         "vw_personnel vp ON vp.mid = m.mid AND vp.depid = vd.id"),
                          {qint64(unit)});
        return sql + QStringLiteral(") ");
    }
    const qint64 faculty = keyOf(FacultyEdit);
    // A plain key is a real faculty: its groups are found through their cathedras and joined with
    // its own personnel. The single argument is used twice by the indexed %0:d.
    if (faculty > 0 && (faculty >> 28) == 0)
        return xp::format(QStringLiteral(" AND nw.nid IN (SELECT m.nid FROM newsmembers m INNER JOIN groupuser gu ON gu.mid = "
                                         "m.mid AND gu.cid = -1 INNER JOIN groupname gn ON gn.gid = gu.gid INNER JOIN cathedras c "
                                         "ON c.idcathedra = gn.idcathedra AND c.faculty = %0:d UNION SELECT m2.nid FROM "
                                         "newsmembers m2 INNER JOIN vw_divisions vd ON vd.id IN (%0:d) INNER JOIN vw_personnel vp "
                                         "ON vp.depid = vd.id AND vp.mid = m2.mid WHERE m2.isplan = 1 )"),
                          {qint64(faculty)});
    // Here the faculty box holds a structural division, which may have subdivisions, so the whole
    // branch is matched. The keys from the box carry bit 28, so the bit is added to dp.sdid before
    // comparing.
    if (faculty > 0)
        return QStringLiteral("  AND nw.nid IN (SELECT m.nid FROM newsmembers m  INNER JOIN division_personnel dp ON dp.mid = "
                              "m.mid  AND dp.sdid | 268435456  IN  (")
               + CollectBranchKeys(FacultyEdit) + QStringLiteral(" )") + QStringLiteral(")");
    return QString();
}

// Adds one condition for each box that has a choice, so division, position and employee must all
// match. The aliases vd_resp, np_resp and nt_resp come from the joins in EventsSQL, and the text
// is valid only inside that query.
QString TxpEventForm::BuildResponsibleFilter() const
{
    QString sql;
    if (keyOf(edtDivision) != 0)
        sql += xp::format(QStringLiteral(" AND vd_resp.id = %d \r\n"), {qint64(keyOf(edtDivision))});
    if (keyOf(edtPosition) != 0)
        sql += xp::format(QStringLiteral("AND np_resp.positionid = %d \r\n"), {qint64(keyOf(edtPosition))});
    if (keyOf(TeacherCombo) != 0)
        sql += xp::format(QStringLiteral("AND nt_resp.mid = %d \r\n"), {qint64(keyOf(TeacherCombo))});
    return sql;
}

// Builds the page's query from the current state of the boxes. The responsible tables are left
// joined so that events without anyone responsible stay in the list until a filter asks for one.
// DISTINCT is needed because an event with two divisions and three employees would otherwise come
// back six times.
QString TxpEventForm::EventsSQL() const
{
    const QDate from = BegDateEdit->Date();
    const QDate to = EndDateEdit->Date();
    // The two date conditions select events that overlap the period rather than lie within it: one
    // that began before the first day and ends on the second is listed. The upper bound is
    // 23:59:59 of the last day, so events starting during that day are included. In spisok the
    // sort keys start with "0." for divisions and are "1" for groups, which puts divisions first.
    QStringList lines{
        QStringLiteral("SELECT DISTINCT nw.nid, nw.\"date\", nw.dend, nw.show, nw.title, nw.author, nw.message,"),
        QStringLiteral("  (SELECT STRING_AGG(x.title, ', ' ORDER BY x.sortkey, x.title) FROM ("),
        QStringLiteral("     SELECT DISTINCT '0.' || vd.kind AS sortkey, COALESCE(vd.shortname, vd.\"name\") AS title"),
        QStringLiteral("       FROM newsmembers nm JOIN vw_all_staff vas ON nm.mid = vas.mid JOIN vw_divisions vd ON vas.depid = vd.id"),
        QStringLiteral("      WHERE nm.nid = nw.nid"),
        QStringLiteral("     UNION"),
        QStringLiteral("     SELECT DISTINCT '1', gn.name"),
        QStringLiteral("       FROM newsmembers nm JOIN groupuser gu ON nm.mid = gu.mid JOIN groupname gn ON gu.gid = gn.gid"),
        QStringLiteral("      WHERE nm.nid = nw.nid) x WHERE x.title IS NOT NULL) AS spisok,"),
        QStringLiteral("  qdm_fill_event_responsible(nw.nid) AS CommNew"),
        QStringLiteral("FROM news2 nw"),
        QStringLiteral("LEFT JOIN newsdivisions nd_resp ON nw.nid = nd_resp.nid"),
        QStringLiteral("LEFT JOIN vw_divisions vd_resp ON nd_resp.divisionid = vd_resp.id"),
        QStringLiteral("LEFT JOIN newspositions np_resp ON nw.nid = np_resp.nid"),
        QStringLiteral("LEFT JOIN newsteachers nt_resp ON nw.nid = nt_resp.nid"),
        // An event without a place is listed; only the home rows are not.
        QStringLiteral("WHERE COALESCE(nw.author, '') <> '-~home~-'"),
        xp::format(QStringLiteral("  AND nw.ev_type_id = %d"), {qint32(Level)}),
        QStringLiteral("  AND nw.\"date\" < ") + SqlDateTimeLiteral(xp::dateTimeToDays(QDateTime(to, QTime(23, 59, 59)))),
        QStringLiteral("  AND nw.\"dend\" > ") + SqlDateTimeLiteral(xp::dateTimeToDays(QDateTime(from, QTime(0, 0)))),
        BuildResponsibleFilter() + QStringLiteral("\r\n") + BuildMembersFilter(),
        QStringLiteral("ORDER BY \"date\"; "),
    };
    return lines.join(QStringLiteral("\r\n"));
}

// --- the page

void TxpEventForm::BuildEventsView()
{
    // processEvents below lets clicks through while the page is being built, and such a click
    // could start a second build. That call simply returns and the running build finishes.
    if (m_building)
        return;
    m_building = true;
    // Runs on every way out, an exception from the query included. Without it a failed build would
    // leave the flag set and the buttons disabled.
    const auto done = qScopeGuard([this] {
        m_building = false;
        UpdateButtons();
    });
    DisableButtons();
    // The old selection may not be in the new list, so it is dropped. UpdateButtons then finds
    // nothing selected and keeps edit, delete and results off until a row is picked.
    SelectedId.clear();
    WebBrowser2->SetHtml(QStringLiteral("about:blank"));
    // Lets the cleared view and the disabled buttons be painted before the query holds up the
    // event loop.
    QApplication::processEvents();
    QString page = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>");
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(EventsSQL());
    const QString crlf = QStringLiteral("\r\n");
    for (q->First(); !q->Eof(); q->Next()) {
        const QString when = FormatEventWhen(xp::fieldDateTime(*q, "date"), xp::fieldDateTime(*q, "dend"), xp::fieldInt(*q, "show"));
        QString message = xp::fieldText(*q, "message");
        message.replace(crlf, QStringLiteral("<br>"));
        page += QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"2\" class=main bgcolor=\"#EDEDED\" "
                               "style=\"border: solid 1px #C1C1C1\">")
                + crlf;
        page += QStringLiteral("  <tr bgcolor=\"#0F5C54\"><th colspan=3 align=left><font color=#FFFFFF>") + when + QStringLiteral(", ")
                + EscapeAngleBrackets(xp::fieldText(*q, "title")) + QStringLiteral("</font></th></tr>") + crlf;
        page += QStringLiteral("  <tr>") + crlf;
        page += QStringLiteral("      <td style=background: #EDEDED;>") + message + QStringLiteral("<br><br></td>") + crlf;
        page += QStringLiteral("      <td width=10% valign=top align=right style=background: #EDEDED;></td>") + crlf;
        // The event's key is carried in the id of this element; DisplayedPage reads it from there
        // and puts it in the link. Name, class and the order of the attributes are part of the
        // pattern it searches for.
        page += QStringLiteral("      <td align=right><input class=\"WXE-SCHOOL\" type=\"radio\" id=\"")
                + QString::number(xp::fieldInt(*q, "nid")) + QStringLiteral("\" name=\"selectcheck\" value=\"\" ></td>") + crlf;
        page += QStringLiteral("  </tr>") + crlf;
        page += QStringLiteral("  <tr><td colspan=2 style=background: #EDEDED;>Место проведения: <b>")
                + EscapeAngleBrackets(xp::fieldText(*q, "author")) + QStringLiteral("</b></td></tr>") + crlf;
        page += QStringLiteral("  <tr><td colspan=2 style=background: #EDEDED;>Участвуют: <b>")
                + EscapeAngleBrackets(xp::fieldText(*q, "spisok")) + QStringLiteral("</b></td></tr>") + crlf;
        page += QStringLiteral("  <tr><td colspan=2 style=\"background: #EDEDED;\">Ответственные:&nbsp;<b>")
                + EscapeAngleBrackets(xp::fieldText(*q, "CommNew")) + QStringLiteral("</b></td></tr>") + crlf;
        page += QStringLiteral("</table>") + crlf;
    }
    page += QStringLiteral("</body></html>");
    QApplication::processEvents();
    // PageText keeps the page with its input elements, not the converted one. A new selection can
    // then be drawn from it without another query.
    PageText = page;
    WebBrowser2->SetHtml(DisplayedPage(PageText, SelectedId));
}

void TxpEventForm::anchorClicked(const QUrl &Link)
{
    // Links within an event's own text reach this slot too; those with another scheme are ignored.
    // For "select:12" the scheme is "select" and the path is "12".
    if (Link.scheme() != QLatin1String("select"))
        return;
    const QString id = Link.path();
    Guard(QStringLiteral("WebBrowser2ControlClick"), [this, id] { WebBrowser2ControlClick(id); });
}

// Selects one event and replaces any earlier choice, since SelectedId holds a single key.
void TxpEventForm::WebBrowser2ControlClick(const QString &Id)
{
    SelectedId = Id;
    // Setting the HTML anew would move the view to the top, so the scroll position is saved first
    // and put back afterwards. The row the user clicked stays in sight.
    const int scroll = WebBrowser2->verticalScrollBar() ? WebBrowser2->verticalScrollBar()->value() : 0;
    WebBrowser2->SetHtml(DisplayedPage(PageText, SelectedId));
    if (WebBrowser2->verticalScrollBar())
        WebBrowser2->verticalScrollBar()->setValue(scroll);
    UpdateButtons();
}

// --- buttons and access

QString TxpEventForm::GetSelection(int &Count) const
{
    // Count is 0 or 1 here, as the page allows one selection. The handlers still check it, and the
    // delete handler would also take a list separated by commas.
    Count = SelectedId.isEmpty() ? 0 : 1;
    return SelectedId;
}

// Combines the rights with the selection. Adding and deleting need full access, while edit and
// results are also open to readers, for whom SetAccess captions the edit button "Просмотр". The
// print and goals buttons are not governed here.
void TxpEventForm::UpdateButtons()
{
    int count = 0;
    GetSelection(count);
    AddButton->setEnabled(AccessLevel == QStringLiteral("Полный"));
    EditButton->setEnabled(AccessLevel != QStringLiteral("Нет") && count == 1);
    DeleteButton->setEnabled(AccessLevel == QStringLiteral("Полный") && count == 1);
    ResultsButton->setEnabled(AccessLevel != QStringLiteral("Нет") && count == 1);
    RefreshButton->setEnabled(true);
}

void TxpEventForm::DisableButtons()
{
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, ResultsButton, RefreshButton})
        b->setEnabled(false);
}

// For levels 0 to 3 the rights are kept per plan level under its title; for another level the base
// class decides.
QString TxpEventForm::GetAccessSection() const
{
    const QString text = LevelText(Level);
    return text.isEmpty() ? TxpForm::GetAccessSection() : text;
}

void TxpEventForm::SetAccess()
{
    // The base class goes first, because the code below replaces the AccessLevel and button states
    // it may have set. UpdateButtons later works from the same AccessLevel.
    TxpForm::SetAccess();
    const QString section = GetAccessSection();
    if (!section.isEmpty()) {
        AccessLevel = GetAccess(QStringLiteral("Режимы"), section);
        if (AccessLevel == QStringLiteral("Чтение")) {
            AddButton->setEnabled(false);
            DeleteButton->setEnabled(false);
            EditButton->setCaption(QStringLiteral("Просмотр"));
        } else if (AccessLevel == QStringLiteral("Нет")) {
            for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton})
                b->setEnabled(false);
        }
    }
    // Read-only by the rights alone: the delete button also waits for a
    // selection, which a rebuild has just cleared.
    ReadOnly = AccessLevel == QStringLiteral("Чтение") || AccessLevel == QStringLiteral("Нет");
}

// --- start-up and the combos

void TxpEventForm::FormCreate()
{
    TxpForm::FormCreate();
}

// Order matters here: the period is set before FillCathedras, since the group list depends on the
// school years of its dates, and the boxes are filled before BuildEventsView reads them.
void TxpEventForm::FormShow()
{
    TxpForm::FormShow();
    SelectedId.clear();
    TStringList months;
    const int index = FillMonthList(months, xp::dateTimeToDays(QDateTime(xp::today(), QTime())));
    {
        // Choosing the current month here must not run cbMonthandYearClick; the period is set
        // directly below.
        const QSignalBlocker quiet(cbMonthandYear);
        cbMonthandYear->clear();
        for (int i = 0; i < months.Count(); ++i)
            cbMonthandYear->addItem(months.Strings(i), months.Objects(i));
        cbMonthandYear->setCurrentIndex(index);
    }
    const QDate today = xp::today();
    BegDateEdit->setDate(QDate(today.year(), today.month(), 1));
    EndDateEdit->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    // Faculties come in as roots with plain keys, and structural divisions with bit 28 added. Only
    // divisions owned by another division or by nobody are taken. The test of f_owner >> 28 shows
    // that owners are stored with their type bit, so they match the ids built here.
    fillTreeCombo(FacultyEdit,
                  QStringLiteral("SELECT * FROM (\r\n"
                                 "SELECT idfaculty AS ID, 0 AS GroupID, faculty AS Name FROM faculty\r\n"
                                 "UNION\r\n"
                                 "SELECT sdid | 268435456, IFNULL(f_owner,0), divisionname FROM struct_divisions\r\n"
                                 " WHERE (IFNULL(f_owner,0) >> 28) = 1 OR IFNULL(f_owner,0)=0) t\r\n"
                                 "ORDER BY 2, For_Sorted_With_Numder4(Name),Name,ID"),
                  QStringLiteral("id"), QStringLiteral("groupid"), QStringLiteral("name"));
    FillCathedras();
    FillDivisions();
    BuildEventsView();
    const QString caption = LevelText(Level);
    if (!caption.isEmpty())
        setWindowTitle(Level == 3 ? ApplyVocabulary(caption) : caption);
}

void TxpEventForm::FacultyEditPropertiesChange()
{
    FillCathedras();
}

void TxpEventForm::CathedraEditPropertiesChange()
{
    FillClasses();
}

// Refills the second box of the participants' chain to suit the first, then passes on to the
// groups.
void TxpEventForm::FillCathedras()
{
    const qint64 k = keyOf(FacultyEdit);
    fillTreeCombo(CathedraEdit, QString(), QString(), QString(), QString());
    // A nonzero result means a structural division was chosen, to which cathedras and groups do
    // not apply. Both boxes are disabled and the method ends without refilling ClassEdit, so
    // readers of that box must check isEnabled first.
    if (k >> 28) {
        for (QWidget *w : {static_cast<QWidget *>(CathedraEdit), static_cast<QWidget *>(ClassEdit),
                           static_cast<QWidget *>(lblCathedra), static_cast<QWidget *>(lblClass)})
            w->setEnabled(false);
        return;
    }
    CathedraEdit->setEnabled(true);
    lblCathedra->setEnabled(true);
    // When hidden units are to be shown, this becomes a true value in "state=... OR ...", and the
    // state no longer excludes any cathedra.
    const QString shown = BoolToSqlStr(xpApp().ShowHidenDivisions);
    // With no faculty chosen, the list is a flat one of cathedras. With one chosen, it holds that
    // faculty's cathedras and the divisions; a division owned directly by the faculty gets owner
    // 0, which makes it a root beside the cathedras, while deeper ones keep their owner and hang
    // below it.
    const QString sql =
        k == 0 ? xp::format(QStringLiteral("SELECT idcathedra | 536870912 AS ID, 0 AS GroupID, cathedra AS Name FROM cathedras\r\n"
                                           " WHERE (state='Действующая' OR %s)\r\n"
                                           "ORDER BY 2,For_Sorted_With_Numder4(cathedra),cathedra"),
                            {shown})
               : xp::format(QStringLiteral("SELECT * FROM (\r\n"
                                           "SELECT idcathedra | 536870912 AS ID, 0 AS GroupID, cathedra AS Name FROM cathedras\r\n"
                                           " WHERE (state='Действующая' OR %0:s) AND faculty = %1:d\r\n"
                                           "UNION\r\n"
                                           "SELECT sdid | 268435456, CASE WHEN f_owner = %1:d THEN 0 ELSE f_owner END, divisionname\r\n"
                                           "  FROM struct_divisions WHERE IFNULL(f_owner,0) <>0) t\r\n"
                                           "ORDER BY 2,For_Sorted_With_Numder4(Name),Name,ID"),
                            {shown, qint64(k)});
    fillTreeCombo(CathedraEdit, sql, QStringLiteral("id"), QStringLiteral("groupid"), QStringLiteral("name"));
    // The refilled cathedra box sent no signal, so the groups have to be refilled from here.
    FillClasses();
}

// Fills the group box for the chosen cathedra, or with the groups of every cathedra when none is
// chosen. For a division the condition is false, which empties the query, and the box is disabled.
void TxpEventForm::FillClasses()
{
    const qint64 k = keyOf(CathedraEdit);
    QString condition;
    bool enabled = CathedraEdit->isEnabled();
    if (k > 0 && (k >> 28) == 2)
        condition = xp::format(QStringLiteral(" AND GN.idcathedra | 536870912 = %d"), {qint64(k)});
    else if (k > 0) {
        condition = QStringLiteral(" AND false");
        enabled = false;
    }
    ClassEdit->setEnabled(enabled);
    lblClass->setEnabled(enabled);
    // Finds the school year that contains a date; if two overlap, the one that began later is
    // used. The %1 is Qt's own placeholder, filled by arg below before xp::format sees the text as
    // a value.
    const QString year = QStringLiteral("(SELECT sy.xp_key FROM school_year sy WHERE %1 BETWEEN sy.begdate AND sy.enddate "
                                        "ORDER BY sy.begdate DESC LIMIT 1)");
    // A period may cross from one school year into the next, and a group may be renamed between
    // them. The name from the year of the last day is preferred, then that of the first day, then
    // the group's own; NULLIF makes an empty name count as missing. A group with no history in
    // either year is left out. An invalid date is replaced by today.
    fillKeyedCombo(ClassEdit,
                   xp::format(QStringLiteral("SELECT gn.gid, COALESCE(NULLIF(gf.name, ''), NULLIF(gs.name, ''), NULLIF(gn.name, '')) AS name\r\n"
                                             "  FROM groupname gn\r\n"
                                             "  LEFT JOIN group_history gs ON gs.gid = gn.gid AND gs.school_year = %0:s\r\n"
                                             "  LEFT JOIN group_history gf ON gf.gid = gn.gid AND gf.school_year = %1:s\r\n"
                                             " WHERE gn.cid=-1 AND xp_is_main_group(gn.owner_gid) AND (gs.gid IS NOT NULL OR gf.gid IS NOT NULL)\r\n"
                                             "   AND COALESCE(NULLIF(gf.name, ''), NULLIF(gs.name, ''), NULLIF(gn.name, '')) IS NOT NULL%2:s\r\n"
                                             " ORDER BY 2"),
                              {year.arg(SqlDateLiteral(BegDateEdit->Date().isValid() ? BegDateEdit->Date() : xp::today())),
                               year.arg(SqlDateLiteral(EndDateEdit->Date().isValid() ? EndDateEdit->Date() : xp::today())),
                               condition}));
}

// Offers the divisions that fit the plan level. Levels 0 and 3 use owner_dep and show a tree,
// while levels 1 and 2 give a flat list by setting the owner to 0. For an unknown level the three
// responsible boxes are left as they are.
void TxpEventForm::FillDivisions()
{
    QString sql;
    switch (Level) {
    case 0:
        sql = QStringLiteral("SELECT id, owner_dep AS GroupID, name FROM vw_divisions ORDER BY 2,For_Sorted_With_Numder4(Name),Name,id");
        break;
    case 1:
        sql = QStringLiteral("SELECT id, 0 AS GroupID, name FROM vw_divisions WHERE kind=2 ORDER BY 2,For_Sorted_With_Numder4(Name),Name,id");
        break;
    case 2:
        sql = QStringLiteral("SELECT id, 0 AS GroupID, name FROM vw_divisions WHERE kind=1 ORDER BY 2,For_Sorted_With_Numder4(Name)");
        break;
    case 3:
        sql = QStringLiteral("SELECT id, owner_dep AS GroupID, name FROM vw_divisions WHERE kind=0 ORDER BY 2,For_Sorted_With_Numder4(Name),Name,id");
        break;
    default:
        return;
    }
    fillTreeCombo(edtDivision, sql, QStringLiteral("id"), QStringLiteral("groupid"), QStringLiteral("name"));
    // Positions and employees are filled by calling the handler directly, because the division box
    // was filled with its signals blocked.
    edtDivisionPropertiesChange();
}

void TxpEventForm::edtDivisionPropertiesChange()
{
    // Even with a type bit the key fits: the largest cathedra key is 805306367, well under the
    // 32-bit limit.
    const qint32 division = qint32(keyOf(edtDivision));
    FillPositions(division);
    // Position 0 is passed because the position box has just been refilled and any earlier choice
    // in it is gone.
    FillEmployees(division, 0);
}

void TxpEventForm::edtPositionPropertiesChange()
{
    FillEmployees(qint32(keyOf(edtDivision)), qint32(keyOf(edtPosition)));
}

void TxpEventForm::FillPositions(qint32 Division)
{
    // An empty condition means every division of the level. "WHERE true" in the query lets this
    // and the level condition be appended with AND, whether or not they are present.
    const QString division = Division != 0 ? xp::format(QStringLiteral(" AND d.id = %d"), {Division}) : QString();
    fillKeyedCombo(edtPosition, QStringLiteral("SELECT s.positionid, p.name FROM vw_staff s JOIN positions p ON p.pid = s.positionid "
                                               "JOIN vw_divisions d ON d.id = s.depid WHERE true")
                                    + levelKindCondition() + division + QStringLiteral(" GROUP BY s.positionid, p.name ORDER BY p.name"));
}

void TxpEventForm::FillEmployees(qint32 Division, qint32 Position)
{
    // These conditions are placed in the ON clauses, which for inner joins select the same rows as
    // WHERE would. Each must follow the join that brings in its alias: s for the position, d for
    // the division and the level. DISTINCT is needed because one person may hold several posts.
    const QString position = Position != 0 ? xp::format(QStringLiteral(" AND s.positionid = %d"), {Position}) : QString();
    const QString division = Division != 0 ? xp::format(QStringLiteral(" AND d.id = %d"), {Division}) : QString();
    fillKeyedCombo(TeacherCombo, QStringLiteral("SELECT DISTINCT t.mid, t.Employer FROM vw_teachers t JOIN vw_staff s ON s.mid=t.mid")
                                     + position + QStringLiteral(" JOIN vw_divisions d ON d.id=s.depid") + division
                                     + levelKindCondition() + QStringLiteral(" ORDER BY t.Employer"));
}

// --- the handlers

void TxpEventForm::RefreshButtonClick()
{
    // Takes the focus away from a date box that is still being typed in before its value is read.
    RefreshButton->setFocus();
    // If the check rejects the period, the page keeps showing the previous list.
    if (CheckPeriodEdits(BegDateEdit, EndDateEdit))
        BuildEventsView();
}

// Sets the period to the whole of the chosen month, using daysInMonth so that a leap February ends
// on the 29th. The list itself is not rebuilt.
void TxpEventForm::cbMonthandYearClick()
{
    if (cbMonthandYear->currentIndex() < 0)
        return;
    // The items are keyed by the shifted date itself: its month counts.
    const QDate d = xp::daysToDate(cbMonthandYear->currentData().toDouble());
    BegDateEdit->setDate(QDate(d.year(), d.month(), 1));
    EndDateEdit->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
}

// Opens the record form for both new and existing events; key 0 stands for a new one. The list is
// rebuilt only after a successful save, so cancelling keeps the page and its selection.
void TxpEventForm::openEditor(qint32 Key)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("news2"), QStringLiteral("nid"), this, QString(), Key);
    auto *editor = qobject_cast<TxpEventEditForm *>(ref.get());
    if (!editor)
        return;
    // The editor has to know the plan level before it is shown, since that happens when ShowModal
    // starts.
    editor->Level = Level;
    editor->ShowModal();
    if (editor->LastSaveOK)
        BuildEventsView();
}

void TxpEventForm::AddButtonClick()
{
    openEditor(0);
}

void TxpEventForm::EditButtonClick()
{
    int count = 0;
    const QString key = GetSelection(count);
    if (count != 1) {
        program_messages::Warning(QString::fromUtf8(kSelectOne));
        return;
    }
    // The key is the digits taken from the link, so the conversion gives back the event's nid.
    openEditor(key.toInt());
}

void TxpEventForm::ResultsButtonClick()
{
    int count = 0;
    const QString key = GetSelection(count);
    if (count != 1) {
        program_messages::Warning(QString::fromUtf8(kSelectOne));
        return;
    }
    // The form is also a child of this window, but the unique_ptr deletes it when the handler
    // ends, so closed result forms do not pile up until this window closes.
    const std::unique_ptr<TNewsResultsForm> results = std::make_unique<TNewsResultsForm>(this);
    results->NewsID = key.toInt();
    results->exec();
}

// Deletes the selected event after a confirmation, under a record lock, together with the rows
// linked to it.
void TxpEventForm::DeleteButtonClick()
{
    int count = 0;
    const QString selection = GetSelection(count);
    if (count == 0)
        return;
    const QString word = QStringLiteral("мероприяти") + (count > 1 ? QStringLiteral("я") : QStringLiteral("e"));
    if (!program_messages::ConfirmYesNo(QStringLiteral("Удалить ") + word + QStringLiteral("?")))
        return;
    TxpDataModule &dm = dataModule();
    for (const QString &text : selection.split(u',', Qt::SkipEmptyParts)) {
        const qint32 key = text.trimmed().toInt();
        // Only a refused lock is another user's edit; any other failure is an error.
        if (!dm.AddLock(QStringLiteral("news2"), QStringLiteral("nID"), key, true)) {
            program_messages::Warning(QString::fromUtf8(kLockRefused));
            // A record locked elsewhere is skipped after the warning; nothing has been changed for
            // it and there is no lock to release.
            continue;
        }
        // Set up only once the lock is held. It is released on leaving the loop body, also when
        // one of the deletes throws, so the record does not stay locked for others.
        const auto unlock = qScopeGuard([&dm, key] { dm.RemoveLock(QStringLiteral("news2"), QStringLiteral("nID"), key, true); });
        {
            // All of an event or nothing of it.
            TxpTransaction transaction(dm);
            // The other tables refer to the event by nID and are cleared along with it. A new
            // table linked to events in this way has to be added here, or its rows would outlive
            // the event.
            for (const char *table : {"news2", "newsclass", "newsmembers", "newspositions", "newsdivisions", "newsteachers"})
                dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM %s WHERE nID in (%d);"), {QString::fromLatin1(table), key}));
            transaction.Commit();
        }
        // Placed after the inner block, so the transaction has ended before the list is queried
        // again.
        BuildEventsView();
    }
}

// Reports the month of the box, which may differ from the dates in the period fields. On false the
// two outputs are left untouched, so callers start them at 0 and test the result.
bool TxpEventForm::selectedMonth(qint32 &Year, qint32 &Month) const
{
    if (cbMonthandYear->currentIndex() < 0)
        return false;
    // The items are keyed by the shifted date itself: its month counts.
    const QDate month = xp::daysToDate(cbMonthandYear->currentData().toDouble());
    Year = month.year();
    Month = month.month();
    return true;
}

void TxpEventForm::EditGoalsClick()
{
    qint32 y = 0;
    qint32 m = 0;
    if (!selectedMonth(y, m))
        return;
    TxpDataModule &dm = dataModule();
    // Goals are kept one row per year and month; this query is used both before the insert and
    // after a failed one.
    const QString find = xp::format(QStringLiteral("select id from event_goal where  year=%0:d and month=%1:d "), {y, m});
    QVariant id;
    dm.GetValueFromSQLDef(id, find, QVariant());
    // The record form needs an existing key, so a missing row is created first. It stays in the
    // table even if the user then cancels the form.
    if (xp::varIsEmptyOrNull(id)) {
        try {
            dm.GetValueFromSQL(id, xp::format(QStringLiteral("insert into  event_goal(year,month)  values (%0:d,%1:d) returning id "), {y, m}));
        } catch (const std::exception &) {
            // Another client made the month's row first: that row is the one.
            dm.GetValueFromSQLDef(id, find, QVariant());
            // Still no row means the insert failed for some other reason than a rival one, so the
            // original error is passed on.
            if (xp::varIsEmptyOrNull(id))
                throw;
        }
    }
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("event_goal"), QStringLiteral("id"), this, QString(), qint32(xp::varToInt64(id)));
    if (ref)
        ref->ShowModal();
}

// --- the printed plan

void TxpEventForm::GetPrintMembersArgs(QString &Group, QString &Faculties, QString &Cathedras) const
{
    Group = QStringLiteral("0");
    Faculties.clear();
    Cathedras.clear();
    if (ClassEdit->isEnabled() && ClassEdit->currentIndex() > 0)
        Group = QString::number(keyOf(ClassEdit));
    else if (CathedraEdit->isEnabled() && CathedraEdit->currentIndex() > 0)
        Cathedras = CollectBranchKeys(CathedraEdit);
    else if (FacultyEdit->currentIndex() > 0)
        Faculties = CollectBranchKeys(FacultyEdit);
}

// True when the period fields cover exactly the month shown in the box. Moving either date by a
// single day makes it false, and the report then names the period by its dates.
bool TxpEventForm::IsWholeMonth() const
{
    qint32 y = 0;
    qint32 m = 0;
    if (!selectedMonth(y, m))
        return false;
    const QDate first(y, m, 1);
    return BegDateEdit->Date() == first && EndDateEdit->Date() == QDate(y, m, first.daysInMonth());
}

void TxpEventForm::PrintButtonClick()
{
    // One name serves for both the signatures dialog and the report itself, so the two must stay
    // the same.
    const QString report = QStringLiteral("План-календарь");
    QString group;
    QString faculties;
    QString cathedras;
    GetPrintMembersArgs(group, faculties, cathedras);
    const QDate from = BegDateEdit->Date();
    const QDate to = EndDateEdit->Date();
    const QString period = IsWholeMonth() ? QStringLiteral("на ") + cbMonthandYear->currentText() + QStringLiteral(" года.")
                                          : QStringLiteral("на период с ") + from.toString(QStringLiteral("dd.MM.yyyy"))
                                                + QStringLiteral(" по ") + to.toString(QStringLiteral("dd.MM.yyyy"));
    QString members;
    switch (Level) {
    case 0:
        members = ApplyVocabulary(QStringLiteral("образовательной организации"));
        break;
    case 1:
        members = FacultyEdit->currentText().isEmpty() ? ApplyVocabulary(QStringLiteral("факультета")) : FacultyEdit->currentText();
        break;
    case 2:
        members = CathedraEdit->currentText().isEmpty() ? ApplyVocabulary(QStringLiteral("кафедры")) : CathedraEdit->currentText();
        break;
    case 3:
        members = ClassEdit->currentText().isEmpty() ? ApplyVocabulary(QStringLiteral("структурного подразделения")) : ClassEdit->currentText();
        break;
    default:
        break;
    }
    const QDate today = xp::today();
    qint32 y = 0;
    qint32 m = 0;
    QString goal;
    if (selectedMonth(y, m)) {
        QVariant value;
        dataModule().GetValueFromSQLDef(
            value, xp::format(QStringLiteral("select goal_desc from event_goal where  year=%0:d and month=%1:d "), {y, m}), QVariant());
        // A month without a row, or with an empty goal, prints as an empty text and does not stop
        // the report.
        goal = xp::varIsEmptyOrNull(value) ? QString() : value.toString();
    }
    TxpMemParamManager variables;
    TxpMemParamManager params;
    variables.SetParam(QStringLiteral("period"), period.toUpper());
    variables.SetParam(QStringLiteral("members"), members.toUpper());
    variables.SetParam(QStringLiteral("pDate"), QStringLiteral("«") + QString::number(today.day()) + QStringLiteral("»  ")
                                                    + MonthNameCase(today.month(), false, 1) + u' ' + QString::number(today.year())
                                                    + QStringLiteral(" г."));
    variables.SetParam(QStringLiteral("Goal"), goal + QStringLiteral("\r\n"));
    SetOrganizationNameVariables(variables, true);
    // Asked before any database work, so when it returns false the handler ends without having run
    // either function.
    if (!UniversalSign().ShowThirdExtendedSignatures(report, variables))
        return;
    TxpDataModule &dm = dataModule();
    // Writes a key list as a database array literal: "3,17" becomes '{3,17}', and an empty list
    // becomes '{}', an empty array that still is a valid argument.
    const auto array = [](const QString &List) { return QStringLiteral("'{") + List + QStringLiteral("}'"); };
    // Both database functions run before the report opens, the participants filter first. They
    // receive the same unit lists and group, so a change to these arguments has to be made in both
    // calls.
    dm.ExecuteSQL(QStringLiteral("SELECT qdm_filter_event_members(") + array(faculties) + u',' + array(cathedras) + u',' + group
                  + QStringLiteral(");"));
    // The chosen division is passed with its whole branch here, while the filter of the page
    // compares the chosen key alone.
    const QString divisions = CollectBranchKeys(edtDivision);
    dm.ExecuteSQL(QStringLiteral("select qdm_fill_event_report(") + SqlDateLiteral(from) + u',' + SqlDateLiteral(to) + u','
                  + array(faculties) + u',' + array(cathedras) + u',' + group + u',' + array(divisions) + u','
                  + QString::number(keyOf(edtPosition)) + u',' + QString::number(keyOf(TeacherCombo)) + u',' + QString::number(Level)
                  + QStringLiteral(");"));
    xp::ShowReportWithParam(report, variables, &params);
}

void TxpEventForm::CloseButtonClick()
{
    close();
}
