#pragma once

// What the staffing map prints of each unit, read in a few queries and kept
// as lookup lists by unit id while the report rows are written.

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One row of a detail list: its id column and the text of every column.
class TSutomStruct
{
public:
    qint32 id = 0;
    QStringList values;
};

// Name list: the id as decimal text -> the name; for one id the last row wins.
using TStructNameList = QMap<QString, QString>;
// Detail list: the rows in query order.
using TStructDetailList = std::vector<TSutomStruct>;

// The base of the four data classes: the filter is appended to each query
// (they all end in "where 1=1 ").
class TStructObject
{
public:
    explicit TStructObject(const QString &Filter) : m_filter(Filter) {}
    virtual ~TStructObject() = default;
    virtual void Load() = 0;
    const QString &Filter() const { return m_filter; }

protected:
    QString m_filter;
};

class TCathedra : public TStructObject
{
public:
    using TStructObject::TStructObject;
    TStructNameList CathedraFIOList;
    TStructNameList CathedraFacilitesList;
    TStructDetailList CathedraMilprofList;
    TStructNameList CathedraGroupList;
    TStructNameList CathedraParamList;
    TStructDetailList GroupCathedra;
    void Load() override;
};

class TFaculty : public TStructObject
{
public:
    using TStructObject::TStructObject;
    TStructNameList deanList;
    TStructNameList assistantDeanList;
    TStructNameList educationYearChiefList;
    TStructNameList educationYearOfficerList;
    TStructDetailList groupList;
    TStructNameList facultyList;
    void Load() override;
};

class TStructDivision : public TStructObject
{
public:
    using TStructObject::TStructObject;
    TStructNameList nodeParamList;
    TStructDetailList nodeParamGroupList;
    TStructNameList paramList;
    void Load() override;
};

class TDifferent : public TStructObject
{
public:
    using TStructObject::TStructObject;
    TStructNameList headerList;
    TStructNameList codeList;
    TStructDetailList position;
    void Load() override;
};

// The one set of lists of a report run: loaded before the rows are written,
// freed right after.
class TStructReportData
{
public:
    TStructReportData();
    ~TStructReportData();
    TStructReportData(const TStructReportData &) = delete;
    TStructReportData &operator=(const TStructReportData &) = delete;

    // Cathedras, faculties, the common lists (with the position filter),
    // divisions, in this order. A failing query raises; what was loaded
    // before stays until FreeStructReportData.
    void LoadStructReportData(const QString &CathedraFilter, const QString &FacultyFilter,
                              const QString &DivisionFilter, const QString &PositionFilter);
    void FreeStructReportData();
    bool Loaded() const { return m_cathedra || m_faculty || m_different || m_division; }

    // The value of the id in the name list of that name (exact, case
    // included); empty for an unknown id or name.
    QString GetStructValue(const QString &Id, const QString &ListName) const;
    QString GetStructValueById(qint32 Id, const QString &ListName) const;
    // The detail list of that name; nullptr for any other name.
    const TStructDetailList *GetStructList(const QString &ListName) const;
    // The first item of the detail list with the id; nullptr when none.
    const TSutomStruct *FindStructItem(const QString &ListName, qint32 Id) const;

    TCathedra *Cathedra() const { return m_cathedra.get(); }
    TFaculty *Faculty() const { return m_faculty.get(); }
    TStructDivision *Division() const { return m_division.get(); }
    TDifferent *Different() const { return m_different.get(); }

private:
    const TStructNameList *nameList(const QString &ListName) const;

    std::unique_ptr<TCathedra> m_cathedra;
    std::unique_ptr<TFaculty> m_faculty;
    std::unique_ptr<TDifferent> m_different;
    std::unique_ptr<TStructDivision> m_division;
};

// The query text, then the filter: a name list keeps `name` under `id`, a
// detail list appends one item per row.
void LoadNameList(TStructNameList &List, const QString &SQL, const QString &Filter);
void LoadDetailList(TStructDetailList &List, const QString &SQL, const QString &Filter);
