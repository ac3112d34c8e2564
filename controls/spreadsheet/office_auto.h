#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// A cell area: Left and Right are columns, Top and Bottom rows, all inclusive.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect &) const = default;
};

// A spreadsheet back-end: opens, reads, writes and saves one document.
// Sheets, columns and rows count from 1.
class TTableApplication
{
public:
    // Purpose of SupportsFile: 0 creates a new document, 1 opens a file.
    static constexpr int PurposeCreate = 0;
    static constexpr int PurposeOpen = 1;

    explicit TTableApplication(QObject *owner) : Owner(owner) {}
    virtual ~TTableApplication() = default;
    TTableApplication(const TTableApplication &) = delete;
    TTableApplication &operator=(const TTableApplication &) = delete;

    // Each back-end class answers this for its extensions; the base accepts none.
    static bool SupportsFile(const QString &extension, int purpose) { return false; }

    virtual bool Start() = 0;
    virtual void Quit() = 0;
    virtual bool Open(const QString &fileName) = 0;
    virtual bool SaveAs(const QString &fileName) = 0;
    virtual void NewDocument() = 0;
    virtual int SheetCount() = 0;
    virtual void SheetName(QString &name, int index) = 0;
    virtual void SelectSheet(int index) = 0;
    virtual void SetSheetName(const QString &name) = 0;
    virtual void GetCellText(QString &text, int col, int row) = 0;
    virtual void GetCellValue(QVariant &value, int col, int row) = 0;
    // The merged range that holds the cell; the base gives the cell alone.
    virtual TRect CellRect(int col, int row) { return {col, row, col, row}; }
    virtual void SetCellText(int col, int row, const QString &text) = 0;
    virtual int RowCount() = 0;
    virtual int ColCount() = 0;

    // GetCellText with the row first.
    void CellText(QString &text, int row, int col) { GetCellText(text, col, row); }
    // "A" to "Z" for 1 to 26, then two letters up to "ZZ" for 702.
    static QString ColumnLetters(int n);

    QObject *Owner;
};

// A back-end class as the selector keeps it: its SupportsFile and its constructor.
struct TTableApplicationClass
{
    QString ClassName;
    std::function<bool(const QString &, int)> SupportsFile;
    std::function<std::unique_ptr<TTableApplication>(QObject *)> Create;

    template <class T>
    static TTableApplicationClass of(const QString &className)
    {
        return {className, &T::SupportsFile, [](QObject *owner) { return std::make_unique<T>(owner); }};
    }
};

// Chooses a back-end by the file's extension among the registered classes.
class TAppSelector
{
public:
    // Appends a class; back-ends register once at start-up.
    void RegisterApplication(const TTableApplicationClass &cls);
    bool CanHandle(const QString &extension, int purpose) const;
    // A new object of the first registered class (in registration order)
    // that accepts the extension; nullptr when none does.
    std::unique_ptr<TTableApplication> CreateApplication(QObject *owner, const QString &extension, int purpose) const;
    // "name (*.ext)|*.ext|" for each known format some back-end handles, in
    // the known order; empty when none ("Нет установленных табличных приложений").
    void GetFileFilter(QString &filter, int purpose) const;

    // Forgets every registered class (tests).
    void Clear() { m_classes.clear(); }

private:
    std::vector<TTableApplicationClass> m_classes;
};

// The one selector, created on first use.
TAppSelector &AppSelector();
