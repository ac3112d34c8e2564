#pragma once

#include "xpFormUnit.h"

#include <memory>

class QHBoxLayout;
class QPushButton;
class QTableView;
class TDataSource;
class TqdmQuery;

namespace xp {
class DataSetModel;
class ModuleRegistry;
}

// The generic list the main window opens for a table without a list form of
// its own: the rows of one query in a grid, read through the data module.
// It stands for the list-form factory until the form framework's list forms
// take its place in the module registry under "CreateLookForm".
class TxpQueryListForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpQueryListForm(QObject *Owner = nullptr);
    ~TxpQueryListForm() override;

    QTableView *Grid = nullptr;
    QWidget *BottomPanel = nullptr;
    QHBoxLayout *BottomLayout = nullptr;
    QPushButton *RefreshButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void SetSQL(const QString &SQL) { m_sql = SQL; }
    QString SQL() const { return m_sql; }
    void SetParamText(const QString &Text) { m_paramText = Text; }
    QString ParamText() const { return m_paramText; }
    void SetTableName(const QString &Name) { m_tableName = Name; }
    QString TableName() const { return m_tableName; }
    void SetKeyField(const QString &Name) { m_keyField = Name; }
    QString KeyField() const { return m_keyField; }
    void SetAccessSection(const QString &Section) { m_accessSection = Section; }
    QString GetAccessSection() const override { return m_accessSection; }
    // Rows load as the form opens.
    bool AutoRefresh = false;

    // Reloads the rows with the current query.
    void Refresh();
    int RowCount() const;
    QStringList ColumnTitles() const;
    void Reconnect() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildUi();

    QString m_sql;
    QString m_paramText;
    QString m_tableName;
    QString m_keyField;
    QString m_accessSection;
    std::unique_ptr<TqdmQuery> m_query;
    TDataSource *m_source = nullptr;
    xp::DataSetModel *m_model = nullptr;
};

namespace xp {
// Registers the shell's own forms: the generic list under "CreateLookForm".
void registerShellModules(ModuleRegistry &Registry);
} // namespace xp
