/*
 * Supplies the extra input fields of the student reports and prepares the data they print from.
 * The constructor creates every panel once, and SetupForReport then shows and stacks those that
 * belong to the chosen report. PrepareStudents collects the learners' keys and, for the reports
 * that need it, rebuilds the temporary table tmpr_rpt_GR10_temp. SetReportVariables passes on what
 * was typed for reports 74 and 79. Panels and their inner widgets are tied together by a shared
 * "Tag" number and by object names, so creation order, tags and names must stay in step.
 */
#include "ReportsSectionStudents.h"

#include "Clock.h"
#include "ModuleSql.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"
#include "xpMemParamManagerUnit.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Read by index together with Lengths79: entry i is the caption of the edit whose maximum length
// is Lengths79[i]. Both arrays need nine entries, the count the constructor loops over.
const char *const Labels79Texts[] = {"Основание представления к увольнению: Представляется к ",
                                     "Срок представления",
                                     "Подлежит направлению на воинский учет в",
                                     "Выслуга лет составляет",
                                     "в льготном исчислении",
                                     "Прохождение военно-врачебной комиссии",
                                     "Обеспеченность жилой площадью по нормам жилищного законодательства",
                                     "Отношение военнослужащего к увольнению",
                                     "Просьбы военнослужащего:   "};
const int Lengths79[] = {500, 120, 240, 120, 120, 120, 120, 120, 120};

// The reports printed from the learners' table.
bool usesStudentsTable(int Report)
{
    // Within 72 to 87 this leaves out 77, 81, 83 and 86, for which PrepareStudents runs no SQL.
    return (Report >= 72 && Report <= 76) || (Report >= 78 && Report <= 80) || Report == 82 || Report == 84
           || Report == 85 || Report == 87;
}

// A widget without the property gives 0, which lies outside 101 to 125, so SetupForReport leaves
// it alone.
int tagOf(const QWidget *W)
{
    return W->property("Tag").toInt();
}

} // namespace

TReportSectionStudentsFrame::TReportSectionStudentsFrame(QWidget *Parent) : TReportStudentFiltersFrame(Parent)
{
    setObjectName(QStringLiteral("ReportSectionStudentsFrame"));
    // The lambdas below share this counter by reference and raise it once per panel, so the order
    // of the calls decides the tags. Panel3 to Panel8 get 101 to 106, Panel11 gets 107, and the
    // eighteen panels of report 79 get 108 to 125. SetupForReport has this range fixed in its
    // loops, so an added panel means widening it there too.
    int tag = 101;
    const auto label = [this, &tag](const QString &Name, const QString &Text, QLabel *&Label) {
        QFrame *panel = taggedPanel(tag, QString(), 20);
        Label = new QLabel(Text, panel);
        Label->setObjectName(Name);
        // The inner widget carries the same tag as its panel, so both are found and switched by
        // SetupForReport.
        Label->setProperty("Tag", tag);
        Label->setWordWrap(true);
        panel->layout()->addWidget(Label);
        ++tag;
        return panel;
    };
    const auto line = [this, &tag](const QString &Name, int MaxLength, QLineEdit *&Edit) {
        QFrame *panel = taggedPanel(tag, QString(), 24);
        Edit = new QLineEdit(panel);
        Edit->setObjectName(Name);
        Edit->setProperty("Tag", tag);
        Edit->setMaxLength(MaxLength);
        panel->layout()->addWidget(Edit);
        ++tag;
        return panel;
    };
    const auto dated = [this, &tag](const QString &LabelName, const QString &Text, QLabel *&Label,
                                    const QString &EditName, xp::DateEdit *&Edit) {
        QFrame *panel = taggedPanel(tag, QString(), 24);
        Label = new QLabel(Text, panel);
        Label->setObjectName(LabelName);
        Label->setProperty("Tag", tag);
        Edit = new xp::DateEdit(panel);
        Edit->setObjectName(EditName);
        Edit->setProperty("Tag", tag);
        panel->layout()->addWidget(Label);
        panel->layout()->addWidget(Edit);
        ++tag;
        return panel;
    };
    Panel3 = label(QStringLiteral("lblOrederNum"),
                   QStringLiteral("Чьим приказом присвоен личный номер, дата и номер приказа."), lblOrederNum);
    Panel4 = label(QStringLiteral("cxLabel1"), QStringLiteral("Строка 1"), cxLabel1);
    Panel5 = line(QStringLiteral("edtOrderNum_1"), 120, edtOrderNum_1);
    Panel6 = label(QStringLiteral("cxLabel2"), QStringLiteral("Строка 2"), cxLabel2);
    Panel7 = line(QStringLiteral("edtOrderNum_2"), 120, edtOrderNum_2);
    Panel8 = dated(QStringLiteral("lblReportDate"), QStringLiteral("Дата составления"), lblReportDate,
                   QStringLiteral("edtReportDate"), edtReportDate);
    edtReportDate->setDate(xp::today());
    Panel11 = dated(QStringLiteral("lblOGDR"), QStringLiteral("Дата проведения ОГДР"), lblOGDR, QStringLiteral("edtOGDR"),
                    edtOGDR);
    // Each pass makes a caption panel and an edit panel, so caption i has tag 108 + 2i and its
    // edit 109 + 2i. The third pair (i = 2) thus gets 112 and 113.
    for (int i = 0; i < 9; ++i) {
        QLabel *l = nullptr;
        QLineEdit *e = nullptr;
        Panels79 << label(QStringLiteral("lbl79_%1").arg(i + 1), QString::fromUtf8(Labels79Texts[i]), l);
        Labels79 << l;
        Panels79 << line(QStringLiteral("edt79_%1").arg(i + 1), Lengths79[i], e);
        Edits79 << e;
    }
    const QStringList panelNames{QStringLiteral("Panel3"), QStringLiteral("Panel4"), QStringLiteral("Panel5"),
                                 QStringLiteral("Panel6"), QStringLiteral("Panel7"), QStringLiteral("Panel8")};
    // The panels were created without names; they get them here in the same order as panelNames.
    // SetupForReport looks widgets up by these names.
    const QList<QFrame *> panels72{Panel3, Panel4, Panel5, Panel6, Panel7, Panel8};
    for (int i = 0; i < panels72.size(); ++i)
        panels72[i]->setObjectName(panelNames[i]);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    // Captions and edits alternate in Panels79, so pair i becomes Panel(12 + 2i) and Panel(13 +
    // 2i), the formula SetupForReport uses. The last pair is Panel28 and Panel29.
    for (int i = 0; i < Panels79.size(); ++i)
        Panels79[i]->setObjectName(QStringLiteral("Panel%1").arg(12 + i));
    // No report has number 0, so this hides every tagged widget until a real report is chosen.
    SetupForReport(0);
}

TReportSectionStudentsFrame::~TReportSectionStudentsFrame() = default;

// Creates a panel owned by the filter box, with 8 pixels free on each side. The vertical position
// is provisional: SetupForReport moves the panel once it is known which ones are shown.
QFrame *TReportSectionStudentsFrame::taggedPanel(int Tag, const QString &Name, int Height)
{
    auto *panel = new QFrame(Filters);
    panel->setObjectName(Name);
    panel->setProperty("Tag", Tag);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    panel->setGeometry(8, 24, Filters->minimumWidth() - 16, Height);
    return panel;
}

// Shows exactly the tagged widgets named for the report. A panel and the widgets inside it are
// switched separately, so VisibleNames must list both; naming only the panel would show it empty.
void TReportSectionStudentsFrame::SetupForReport(int ReportNumber)
{
    GridLoaded();
    VisibleNames.clear();
    if (ReportNumber == 72)
        VisibleNames << QStringLiteral("Panel3") << QStringLiteral("Panel4") << QStringLiteral("Panel5")
                     << QStringLiteral("Panel6") << QStringLiteral("Panel7") << QStringLiteral("Panel8")
                     << QStringLiteral("lblOrederNum") << QStringLiteral("cxLabel1") << QStringLiteral("edtOrderNum_1")
                     << QStringLiteral("cxLabel2") << QStringLiteral("edtOrderNum_2") << QStringLiteral("lblReportDate")
                     << QStringLiteral("edtReportDate");
    else if (ReportNumber == 74)
        VisibleNames << QStringLiteral("lblOGDR") << QStringLiteral("edtOGDR") << QStringLiteral("Panel11");
    else if (ReportNumber == 79)
        for (int i = 0; i < 9; ++i)
            VisibleNames << QStringLiteral("Panel%1").arg(12 + 2 * i) << QStringLiteral("Panel%1").arg(13 + 2 * i)
                         << QStringLiteral("lbl79_%1").arg(i + 1) << QStringLiteral("edt79_%1").arg(i + 1);
    QList<QWidget *> tagged;
    for (QWidget *w : findChildren<QWidget *>()) {
        const int tag = tagOf(w);
        if (tag >= 101 && tag <= 125) {
            w->setVisible(VisibleNames.contains(w->objectName()));
            tagged << w;
        }
    }
    // The panels stand in the filter box one under another, by tag.
    int top = 24;
    // Only direct children of the filter box are moved, since the inner labels and edits are
    // placed by their panel's layout. isHidden is tested rather than isVisible because it reflects
    // the widget's own setting and so works before the frame is on screen.
    for (int tag = 101; tag <= 125; ++tag)
        for (QWidget *w : tagged)
            if (tagOf(w) == tag && w->parentWidget() == Filters && !w->isHidden()) {
                w->move(w->x(), top);
                // The gap depends on the parity of the tag. For report 72 the tops run 24, 24 + 20
                // + 6 = 50, 50 + 20 - 2 = 68, then 68 + 24 + 6 = 98. An even-tagged caption
                // therefore sits close to the odd-tagged edit that follows it, and the wider gap
                // comes after the edit.
                top += w->height() + (tag % 2 == 1 ? 6 : -2);
            }
    // These four reports have no filter box at all, though they still print from the learners'
    // table.
    Filters->setVisible(ReportNumber != 82 && ReportNumber != 84 && ReportNumber != 85 && ReportNumber != 87);
}

QString TReportSectionStudentsFrame::StudentsTableSql(const QString &IDs)
{
    // A family member's name.
    const QString member = QStringLiteral("xp_format_fio(fm.lastname, fm.firstname, fm.patronymic, 0)");
    // Takes the first matching family member by xp_fm_id. Relationships are compared in upper
    // case, so the argument must be given in capitals; no match gives an empty string instead of
    // null.
    const auto relative = [&member](const char *Relationship) {
        return QStringLiteral("COALESCE((SELECT ") + member
               + QStringLiteral(" FROM xp_personal_file_family fm WHERE fm.mid = p.mid AND upper(fm.relationship) = '")
               + QString::fromUtf8(Relationship) + QStringLiteral("' ORDER BY fm.xp_fm_id LIMIT 1), '')");
    };
    // The latest transfer of a status type: its date and order.
    const auto transfer = [](const QString &Alias, const char *Type) {
        // LIMIT 1 keeps the join from multiplying learners, xp_key settles transfers of the same
        // date, and ON true keeps learners who have no such transfer.
        return QStringLiteral(" LEFT JOIN LATERAL (SELECT t.xp_date, t.prikaz FROM groupuser_transfer t JOIN xp_status s "
                              "ON s.xp_key = t.xp_status WHERE t.mid = p.mid AND s.\"Type\" = '")
               + QString::fromUtf8(Type) + QStringLiteral("' ORDER BY t.xp_date DESC, t.xp_key DESC LIMIT 1) ") + Alias
               + QStringLiteral(" ON true");
    };
    // The joins are outer ones, so a person without a personal file or group still gets a row.
    // Separators and captions are joined with ||, which yields null when the value is null, so a
    // missing date or order number leaves no stray comma or heading. The faculty is the group's
    // own, or that of its cathedra when the group has none. IDs is pasted into the IN list as it
    // stands and must be a non-empty comma-separated list of keys.
    return QStringLiteral(
               "DROP TABLE IF EXISTS tmpr_rpt_GR10_temp; CREATE TEMPORARY TABLE tmpr_rpt_GR10_temp AS SELECT "
               "p.lastname AS LastName, upper(p.lastname) AS UpLastName, p.firstname AS FirstName, p.patronymic, "
               "xp_f_get_mid_fio(p.mid, 1) AS ShortFIO, xpf.sex AS Gender, gn.name, xpf.birthday, xpf.birthplace, "
               "xpf.number AS Number, mr.title, xpf.\"Phone cell\" AS \"Phone cell\", xpf.registrationaddress AS "
               "RegistrationAddress, xpf.documentseria AS DocumentSeria, xpf.documentnumber AS DocumentNumber, "
               "xpf.documentwhengive AS DocumentWhenGive, xpf.documentwhogive AS DocumentWhoGive, "
               "xpf.\"GraduationCertificateNumber\" AS GraduationCertificateNumber, svo.name AS pos, nat.name AS "
               "nationality, ey.name AS course, f.faculty, xpf.inn AS INN, xpf.residingaddress AS ResidingAddress, "
               "COALESCE(NULLIF(xpf.\"EducationLevel\", ''), xpf.\"MilitaryEducationType\") AS EducationLevel, mc.name AS "
               "commissariat, ' ' || cl.name || ' ' AS commissClient, xpf.familystatus, xpf.\"PlaceLeave\" AS PlaceLeave, "
               "to_char(xpf.\"DateLeavePansion\", 'DD.MM.YYYY') || ', ' AS DateLeavePansion, ', ' || 'протокол "
               "педсовета об отчислении № ' || xpf.\"NumberProtocolLeavePansion\" AS NumberProtocolLeavePansion, "
               "', приказ по учебному заведению № ' || xpf.\"NumberOrderLeavePansion\" AS NumberOrderLeavePansion, "
               "COALESCE((SELECT ")
           + member
           + QStringLiteral(" FROM xp_personal_file_family fm WHERE fm.mid = p.mid ORDER BY fm.xp_fm_id LIMIT 1), '') AS "
                            "parent_FIO, COALESCE((SELECT fm.relationship FROM xp_personal_file_family fm WHERE fm.mid = "
                            "p.mid ORDER BY fm.xp_fm_id LIMIT 1), '') AS parent_relationship, ")
           + relative("ОТЕЦ") + QStringLiteral(" AS parent_FIO_father, ") + relative("МАТЬ")
           + QStringLiteral(" AS parent_FIO_mother, ded.xp_date AS DeductDate, COALESCE(ded.prikaz, '') AS DeductPrikaz, "
                            "rel.xp_date AS ReleaseDate, COALESCE(rel.prikaz, '') AS ReleasePrikaz, arr.xp_date AS "
                            "ArrivalDate, COALESCE(arr.prikaz, '') AS ArrivalPrikaz FROM people p LEFT JOIN xp_personal_file "
                            "xpf ON xpf.mid = p.mid LEFT JOIN groupuser gu ON gu.mid = p.mid AND gu.cid = -1 LEFT JOIN "
                            "groupname gn ON gn.gid = gu.gid LEFT JOIN military_rank mr ON mr.id_mil_rank = "
                            "xpf.\"MilitaryRank\" LEFT JOIN c_svo_category_personal svo ON svo.id = xpf.svorank LEFT JOIN "
                            "okin nat ON nat.idokin = xpf.nationality AND nat.idrazdel = 3 LEFT JOIN educationyears ey ON "
                            "ey.\"number\" = gn.year LEFT JOIN cathedras c ON c.idcathedra = gn.idcathedra LEFT JOIN faculty f "
                            "ON f.idfaculty = COALESCE(gn.idfaculty, c.faculty) LEFT JOIN militarycommissariat mc ON mc.mcid "
                            "= xpf.f_commissariat LEFT JOIN xp_clients cl ON cl.idclient = xpf.f_milstruct AND "
                            "cl.is_commisariat")
           + transfer(QStringLiteral("ded"), "Отчисление") + transfer(QStringLiteral("rel"), "Выпуск")
           + transfer(QStringLiteral("arr"), "Поступление") + QStringLiteral(" where p.mid in (") + IDs
           + QStringLiteral(");");
}

// Returns whether there is anything to print: rows in the table and, with OnlySelected, a
// selection among them. This also holds for reports that need no temporary table.
bool TReportSectionStudentsFrame::PrepareStudents(int ReportNumber, bool OnlySelected)
{
    QString sql;
    if (usesStudentsTable(ReportNumber)) {
        QString ids;
        GetStudentIDs(ids, OnlySelected);
        sql = StudentsTableSql(ids);
    }
    const bool ready = HasRows() && (!OnlySelected || HasSelection());
    // The statement was built before the check but runs only after it, because without learners
    // its list would be empty and PostgreSQL rejects "in ()".
    if (ready && !sql.isEmpty())
        dataModule().ExecuteSQL(sql);
    return ready;
}

void TReportSectionStudentsFrame::SetReportVariables(int ReportNumber, TxpMemParamManager &Variables)
{
    // Set for every report. The option's value is stored as bytes, so it is decoded as UTF-8 in
    // the query.
    Variables.SetParam(QStringLiteral("Gou_Name_R"),
                       xp::sqlText(QStringLiteral(
                           "select convert_from(value, 'UTF8') as value from options o where name = 'GOU_Name1'")));
    if (ReportNumber == 74)
        Variables.SetParam(QStringLiteral("OGDR"), edtOGDR->Date().toString(QStringLiteral("dd.MM.yyyy")));
    // The variables are numbered from 1, edt_1 to edt_9, in the order of Labels79Texts, so
    // reordering the captions also changes which variable receives which text.
    if (ReportNumber == 79)
        for (int i = 0; i < Edits79.size(); ++i)
            Variables.SetParam(QStringLiteral("edt_%1").arg(i + 1), Edits79[i]->text());
}
