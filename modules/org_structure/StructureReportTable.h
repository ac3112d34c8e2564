#pragma once
// The rows of the staffing map "Структура ВУЗа" in the session's temporary
// table kmap_rpt_tmp, which its stored template reads: written for a part
// of the organisation tree by its print, and for the whole structure by the
// report centre.

#include <QString>

#include <memory>
#include <vector>

class TStructReportData;

// One row of the organisation tree as the departments table holds it; the
// institution itself is the row "0".
struct TOrgTreeNodeData
{
    QString did;
    QString name;
    QString FIO;
    QString n_rate;
    QString unchecked;
    qint32 kind = 0;
    qint32 is_position = 0;
};

// A row with the rows below it.
struct TOrgTreeNode : TOrgTreeNodeData
{
    std::vector<TOrgTreeNode> children;
};

// The node query of the organisation tree (a WHERE or ORDER BY follows).
const QString &StructureNodeQuery();
// The nodes under Owner (0: the top units), in the tree's order; rows whose
// parent never comes are left out.
std::vector<TOrgTreeNode> LoadStructureNodes(qint32 Owner);
// The institution, named as the application names it, with every unit below.
TOrgTreeNode LoadStructureTree();

// Writes the map's rows of a subtree: the statements are collected and sent
// as one text.
class TStructureReportTable
{
public:
    // The heads a position node prints: the options "position", "Zam1", "Zam2".
    TStructureReportTable(qint32 Position, qint32 Zam1, qint32 Zam2);
    ~TStructureReportTable();

    // Makes kmap_rpt_tmp afresh, loads the units' lists and sends the rows
    // of Start and the units below it (positions are not walked).
    void Fill(const TOrgTreeNode &Start);
    // One row; raises "Неверное значение ставки: " for a rate that is not a
    // number (it goes into the statement unquoted).
    void AddReportRow(int PosRoot, int PosLvl, bool IsGroup, bool HasName, const QString &ParamName,
                      const QString &ParamValue, const QString &GroupName, const QString &HeaderCode, QString Rate,
                      QString RateOverlay, const QString &Tariff, const QString &MilKode);
    const QString &Statements() const { return m_buffer; }

private:
    void WriteNodeRows(const TOrgTreeNode &N, int Level);
    void AddListRows(int Number, int Level, bool Detailed, const QString &GroupLabel, const QString &ListName,
                     qint32 EntityId);
    void AddFacultyRows(int Number, int Level, const QString &Header, const QString &Code, qint32 Id);
    void AddDivisionRows(int Number, int Level, const QString &Header, const QString &Code, qint32 Id);
    void AddCathedraRows(int Number, int Level, const QString &Header, const QString &Code, qint32 Id);
    void AddPositionRows(int Number, int Level, const QString &QuotedName, const QString &Code);

    qint32 m_position = 0;
    qint32 m_zam1 = 0;
    qint32 m_zam2 = 0;
    int m_counter = 0;
    QString m_buffer;
    std::unique_ptr<TStructReportData> m_report;
};

// The map of the whole structure in kmap_rpt_tmp.
void FillWholeStructureReportTable();
