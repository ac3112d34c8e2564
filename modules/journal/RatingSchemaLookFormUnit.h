#pragma once

#include "TableEvents.h"
#include "xpLookFormUnit.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QDomElement;
class TAdvGlowButton;
class TStringList;
class TxpDataModule;

namespace xp {
class TModuleRegistry;
}

// One node of a schema read from an exchange file by the list's import.
// The root holds the schema itself.
class TIndicatorNode
{
public:
    std::vector<std::unique_ptr<TIndicatorNode>> Children;
    qint32 id = 0;
    qint32 link = 0;
    QString title;
    QString alias;
    QString name_for_report;
    // Hundredths.
    qint32 weight = 100;
    qint32 sorting = 0;
    qint32 calculated = 0;
    qint32 value_type = 0;
    QVariant range_min;
    QVariant range_max;
    QString description;
    QString hint;
    bool top_level = false;
    qint32 auto_copy_period = 0;
    qint32 period_calculated = 0;
    bool cumulative = false;
    bool forgrant = false;
    qint32 lookforgrant = 0;
    qint32 degree_tree_id = 0;
    qint32 degree_tree_id_group = 0;
    // The root's schema values.
    qint32 status = -1;
    QString statusWord;
    bool stipend = false;
};

// The attribute's text, or the empty text.
QString GetXmlAttr(const QDomElement &Element, const QString &Name);
// True only for exactly "true".
bool GetXmlAttrBool(const QDomElement &Element, const QString &Name);

// The schemas may go unless approved, system or holding entered values.
class TxpTableEvents_rating_schema : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
};

// "Системы рейтинговой оценки": every rating schema, and a new one from a file.
class TRatingSchemaLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TRatingSchemaLookForm(QObject *Owner = nullptr);
    ~TRatingSchemaLookForm() override;

    TAdvGlowButton *ImportButton = nullptr;

    void GetSQL(QString &SQL) override;
    void SetAccess() override;
    void FormDestroy();
    void ImportButtonClick();

    // The import of one file, without the dialog; the new schema's key, 0
    // when the file holds no schema.
    qint32 ImportFile(const QString &FileName);
    void ReadIndicatorNode(const QDomElement &Element, TIndicatorNode &Parent);
    void InsertIndicatorNode(TIndicatorNode &Node, qint32 SchemaId, qint32 ParentId);

private:
    std::unique_ptr<TStringList> m_sources;
};

TRatingSchemaLookForm *CreateRatingSchemaLookForm(QObject *Owner);

// The rating schemas' record form, list and table rules.
void registerRatingSchemaForms(xp::TModuleRegistry &Registry);
