/*
 * Flattens the organisation tree into INSERT statements for kmap_rpt_tmp. LoadStructureNodes
 * builds the tree from one query. Fill then recreates the table, loads the unit lists into
 * m_report and walks the tree through WriteNodeRows, which picks the row writer by the kind of
 * node. The writers hand their rows to AddReportRow, which appends to m_buffer, and Fill sends
 * that buffer at the end. Nodes and rows take their numbers from one counter, and m_report exists
 * only while Fill runs.
 */
#include "StructureReportTable.h"

#include "Exception.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDepartmentsFormReportUnit.h"
#include "xpUtilUnit.h"

#include <QScopeGuard>

#include <functional>

namespace {

// The low 27 bits (2^27 - 1); the bit above them is the one the ORDER BY below tests. A did of
// 134217733 leaves 5, the id by which the unit lists are searched.
constexpr qint32 StructureIdMask = 134217727;

} // namespace

std::vector<TOrgTreeNode> LoadStructureNodes(qint32 Owner)
{
    // Siblings keep the order of this query: rows with bit 27 set come first, and a sortorder of 0
    // counts as NULL.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        StructureNodeQuery()
        + QStringLiteral("ORDER BY coalesce(d.owner_did,0), d.did >> 27 & 1 desc, nullif(d.sortorder,0), d.name, FIO, "
                         "d.did"));
    std::vector<std::unique_ptr<TTreeData>> items;
    // This field list fixes the positions read below as v[0] to v[6], so the two must change
    // together.
    TTreeData::LoadFromDataSet(items, *q, QStringLiteral("did"), QStringLiteral("owner_did"), QString(), QString(),
                               {QStringLiteral("did"), QStringLiteral("name"), QStringLiteral("FIO"),
                                QStringLiteral("n_rate"), QStringLiteral("unchecked"), QStringLiteral("kind"),
                                QStringLiteral("is_position")});
    // Under Owner in query order, then the same for each new node.
    std::function<void(std::vector<TOrgTreeNode> &, qint32)> place = [&](std::vector<TOrgTreeNode> &Into, qint32 P) {
        for (const auto &item : items) {
            if (item->Visited || item->ParentId != P)
                continue;
            // Marked before descending, so each row is placed once and a loop of parents cannot
            // recurse forever.
            item->Visited = true;
            const QVariantList &v = item->Values;
            TOrgTreeNode n;
            n.did = v[0].toString();
            n.name = v[1].toString();
            n.FIO = v[2].toString();
            n.n_rate = v[3].toString();
            n.unchecked = xp::varIsNull(v[4]) ? QString() : v[4].toString();
            n.kind = xp::varIsNull(v[5]) ? 0 : v[5].toInt();
            n.is_position = xp::varIsNull(v[6]) ? 0 : v[6].toInt();
            // The children are built inside the local node before it is moved into the parent's
            // vector, so nothing refers into a vector that may still grow.
            place(n.children, item->Id);
            Into.push_back(std::move(n));
        }
    };
    std::vector<TOrgTreeNode> out;
    place(out, Owner);
    return out;
}

TOrgTreeNode LoadStructureTree()
{
    TOrgTreeNode top;
    // kind and is_position keep their 0, so WriteNodeRows treats the institution as a division
    // with id 0.
    top.did = QStringLiteral("0");
    top.name = QString(xpApp().GOUName).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    top.children = LoadStructureNodes(0);
    return top;
}

const QString &StructureNodeQuery()
{
    // The rate is divided by 100: 50 gives 0.50, and NULL counts as 100 and gives 1.00. A row that
    // is not a position gets an empty text. The blank at the end lets a clause be appended
    // directly.
    static const QString text = QStringLiteral(
        "SELECT d.*, xp_f_get_mid_fio(d.mid,0) FIO, "
        "CASE WHEN d.is_position = 1 THEN cast(cast(coalesce(d.rate, 100.00)/100 as numeric(10, 2)) as varchar) "
        "ELSE '' END n_rate FROM departments d ");
    return text;
}

TStructureReportTable::TStructureReportTable(qint32 Position, qint32 Zam1, qint32 Zam2)
    : m_position(Position), m_zam1(Zam1), m_zam2(Zam2)
{
}

TStructureReportTable::~TStructureReportTable() = default;

void TStructureReportTable::Fill(const TOrgTreeNode &Start)
{
    m_buffer.clear();
    dataModule().ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS kmap_rpt_tmp;CREATE TEMPORARY TABLE kmap_rpt_tmp (posid integer,poslvl integer,posroot "
        "integer,groupid integer,isgroup boolean,  hasname boolean, paramname varchar, paramvalue varchar, groupname "
        "varchar,  rate numeric, rate_overlay smallint, tariff varchar, milKode varchar,headerCode varchar);"));
    m_counter = 0;
    m_report = std::make_unique<TStructReportData>();
    // Runs on every way out, so the lists are released also when AddReportRow throws; the
    // collected statements are then not sent.
    const auto free = qScopeGuard([this] {
        m_report->FreeStructReportData();
        m_report.reset();
    });
    m_report->LoadStructReportData(QString(), QString(), QString(), QString());
    WriteNodeRows(Start, 0);
    if (!m_buffer.isEmpty())
        dataModule().ExecuteSQL(m_buffer);
}

void TStructureReportTable::WriteNodeRows(const TOrgTreeNode &N, int Level)
{
    // The node takes a number from the same counter as its rows. Start gets 1 and its first row
    // gets posid 2, while that row carries 1 as posroot and groupid.
    const int number = ++m_counter;
    const QString header = m_report->GetStructValue(N.did, QStringLiteral("headerList"));
    const QString code = m_report->GetStructValue(N.did, QStringLiteral("codeList"));
    const qint32 id = N.did.toInt() & StructureIdMask;
    // Only Start can come here as a position, because the loop at the end skips child positions.
    if (N.is_position == 1) {
        AddPositionRows(number, Level, QLatin1Char('\'') + QString(N.name).replace(u'\'', QStringLiteral("''"))
                                           + QLatin1Char('\''),
                        code);
    } else if (N.kind == 0) {
        AddDivisionRows(number, Level, header, code, id);
    } else if (N.kind == 1) {
        AddCathedraRows(number, Level, header, code, id);
    } else if (N.kind == 2) {
        AddFacultyRows(number, Level, header, code, id);
    }
    // A unit of some other kind writes no rows itself, but the units below it are still walked.
    // Levels grow in twos: 0, 2, 4.
    for (const TOrgTreeNode &c : N.children)
        if (c.is_position != 1)
            WriteNodeRows(c, Level + 2);
}

void TStructureReportTable::AddReportRow(int PosRoot, int PosLvl, bool IsGroup, bool HasName, const QString &ParamName,
                                      const QString &ParamValue, const QString &GroupName, const QString &HeaderCode,
                                      QString Rate, QString RateOverlay, const QString &Tariff,
                                      const QString &MilKode)
{
    // Rate stands bare in the statement, so an empty text would leave a gap between two commas.
    if (Rate.isEmpty())
        Rate = QStringLiteral("0");
    if (RateOverlay.isEmpty())
        RateOverlay = QStringLiteral("0");
    ++m_counter;
    // A decimal comma would split the value into two columns of the INSERT and would fail the
    // number test below; "0,5" becomes "0.5".
    const int comma = int(Rate.indexOf(u','));
    if (comma >= 0)
        Rate[comma] = u'.';
    // The rate goes unquoted: only a number passes.
    bool isNumber = false;
    Rate.toDouble(&isNumber);
    if (!isNumber)
        throw Exception(QStringLiteral("Неверное значение ставки: ") + Rate);
    // IsGroup wins over HasName; with neither set, ParamName is dropped and an empty name is
    // written.
    QString flags;
    if (IsGroup)
        flags = QStringLiteral(",true,false,") + SqlStringLiteral(ParamName);
    else if (HasName)
        flags = QStringLiteral(",false,true,") + SqlStringLiteral(ParamName);
    else
        flags = QStringLiteral(",false,false,''");
    // posid is the counter advanced above, and groupid repeats PosRoot. Every argument except the
    // checked rate and the integers passes through SqlStringLiteral.
    m_buffer += QStringLiteral("INSERT INTO kmap_rpt_tmp (posid,poslvl,posroot,groupid,isgroup,hasname, "
                               "paramname,paramvalue,groupname,rate,rate_overlay,tariff,milKode,headerCode) VALUES  (")
                + QString::number(m_counter) + u',' + QString::number(PosLvl) + u',' + QString::number(PosRoot) + u','
                + QString::number(PosRoot) + flags + u',' + SqlStringLiteral(ParamValue) + u','
                + SqlStringLiteral(GroupName) + u',' + Rate + u',' + SqlStringLiteral(RateOverlay) + u','
                + SqlStringLiteral(Tariff) + u',' + SqlStringLiteral(MilKode) + u',' + SqlStringLiteral(HeaderCode)
                + QStringLiteral(");");
}

void TStructureReportTable::AddListRows(int Number, int Level, bool Detailed, const QString &GroupLabel,
                                     const QString &ListName, qint32 EntityId)
{
    // A list that was not found adds no rows and raises no error.
    const TStructDetailList *list = m_report->GetStructList(ListName);
    if (!list)
        return;
    for (const TSutomStruct &item : *list) {
        if (item.id != EntityId)
            continue;
        // An item may hold fewer values than are read here. The rest come out empty, and
        // AddReportRow turns an empty rate or overlay into "0".
        const auto v = [&item](int i) { return i < item.values.size() ? item.values[i] : QString(); };
        // A detailed item supplies name, value, rate, overlay, tariff and milKode from its values
        // 1 to 6. A plain one supplies only value 1, as a row without a name.
        if (Detailed)
            AddReportRow(Number, Level, false, true, v(1), v(2), GroupLabel, QStringLiteral("0"), v(3), v(4), v(5),
                         v(6));
        else
            AddReportRow(Number, Level, false, false, QString(), v(1), GroupLabel, QString(), QStringLiteral("0"),
                         QStringLiteral("0"), QString(), QString());
    }
}

namespace {

struct DepartmentsSingleRow
{
    // Converted with fromUtf8, unlike the list name, which is plain Latin text.
    const char *Caption;
    const char *List;
};

} // namespace

void TStructureReportTable::AddFacultyRows(int Number, int Level, const QString &Header, const QString &Code, qint32 Id)
{
    static const DepartmentsSingleRow heads[] = {
        {"Начальник факультета", "deanList"},
        {"Заместитель начальника факультета", "assistantDeanList"},
        {"Начальник курса", "educationYearChiefList"},
        {"Курсовой офицер", "educationYearOfficerList"},
    };
    // One row is written for each head in table order, whatever text the lookup returns.
    for (const auto &r : heads)
        AddReportRow(Number, Level, false, true, QString::fromUtf8(r.Caption),
                     m_report->GetStructValueById(Id, QString::fromLatin1(r.List)), Header, Code, QStringLiteral("0"),
                     QStringLiteral("0"), QString(), QString());
    AddListRows(Number, Level, true, Header, QStringLiteral("groupList"), Id);
    // The staff count uses a fixed group name and an empty header code in place of the unit's own,
    // as it does for divisions and cathedras.
    AddReportRow(Number, Level, false, true, QStringLiteral("Количество штатных единиц"),
                 m_report->GetStructValueById(Id, QStringLiteral("facultyList")), QStringLiteral("666s34"), QString(),
                 QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
}

void TStructureReportTable::AddDivisionRows(int Number, int Level, const QString &Header, const QString &Code, qint32 Id)
{
    AddReportRow(Number, Level, false, true, QStringLiteral("Руководитель"),
                 m_report->GetStructValueById(Id, QStringLiteral("nodeParamList")), Header, Code, QStringLiteral("0"),
                 QStringLiteral("0"), QString(), QString());
    AddListRows(Number, Level, true, Header, QStringLiteral("nodeParamGroupList"), Id);
    // Comes after the list rows, so it has the highest posid of this unit's own rows.
    AddReportRow(Number, Level, false, true, QStringLiteral("Количество штатных единиц"),
                 m_report->GetStructValueById(Id, QStringLiteral("paramList")), QStringLiteral("666s34"), QString(),
                 QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
}

void TStructureReportTable::AddCathedraRows(int Number, int Level, const QString &Header, const QString &Code, qint32 Id)
{
    AddReportRow(Number, Level, false, true, QStringLiteral("Руководитель"),
                 m_report->GetStructValueById(Id, QStringLiteral("CathedraFIOList")), Header, Code,
                 QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
    AddReportRow(Number, Level, false, true, QStringLiteral("Учебный корпус"),
                 m_report->GetStructValueById(Id, QStringLiteral("CathedraFacilitesList")), Header, Code,
                 QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
    // These rows stand under a label of their own instead of the unit's header, and carry neither
    // name nor rate.
    AddListRows(Number, Level, false, QStringLiteral("Военные специальности"), QStringLiteral("CathedraMilprofList"),
                Id);
    AddListRows(Number, Level, true, Header, QStringLiteral("GroupCathedra"), Id);
    AddReportRow(Number, Level, false, true, QStringLiteral("Количество штатных единиц"),
                 m_report->GetStructValueById(Id, QStringLiteral("CathedraParamList")), QStringLiteral("666s34"),
                 QString(), QStringLiteral("0"), QStringLiteral("0"), QString(), QString());
}

void TStructureReportTable::AddPositionRows(int Number, int Level, const QString &QuotedName, const QString &Code)
{
    // Up to three rows, in the order of the constructor's arguments. An id without an item in the
    // "position" list is passed over, so an unset head leaves no blank row.
    for (const qint32 id : {m_position, m_zam1, m_zam2}) {
        const TSutomStruct *item = m_report->FindStructItem(QStringLiteral("position"), id);
        if (!item)
            continue;
        const auto v = [item](int i) { return i < item->values.size() ? item->values[i] : QString(); };
        // Value 0 is the caption, and values 1 and 2 are joined with a blank as the text.
        AddReportRow(Number, Level, false, true, v(0), v(1) + u' ' + v(2), QuotedName, Code, QStringLiteral("0"),
                     QStringLiteral("0"), QString(), QString());
    }
}

void FillWholeStructureReportTable()
{
    // An option that is not set reads as 0.
    TStructureReportTable table(GetOptionInt(QStringLiteral("position"), 0), GetOptionInt(QStringLiteral("Zam1"), 0),
                                GetOptionInt(QStringLiteral("Zam2"), 0));
    table.Fill(LoadStructureTree());
}
