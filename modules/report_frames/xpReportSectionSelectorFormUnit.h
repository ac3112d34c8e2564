#pragma once

#include "xpFormUnit.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QVBoxLayout;
class TAdvGlowButton;
class TxpMemParamManager;

// One section of a multi-section report: its check box's caption and the
// report variable it writes.
class TReportSection
{
public:
    TReportSection(QString caption, QString name) : Caption(std::move(caption)), Name(std::move(name)) {}
    QString Caption;
    QString Name;
};

// Which sections of a report to print, with an optional free text. The
// caller sets Variables, adds the sections, shows the form modally and reads
// Printed and the section variables (1 printed, 0 not) afterwards.
class TxpReportSectionSelectorForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpReportSectionSelectorForm(QObject *Owner = nullptr);
    ~TxpReportSectionSelectorForm() override;

    QWidget *pBottom = nullptr;
    QWidget *pClient = nullptr;
    QCheckBox *cxAll = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // In the order of their check boxes.
    std::vector<std::unique_ptr<TReportSection>> Sections;
    QPlainTextEdit *TextMemo = nullptr;
    bool Printed = false;
    // Not owned; set before the sections are added.
    TxpMemParamManager *Variables = nullptr;

    void AddSection(const QString &Caption, const QString &Name, bool Checked);
    void AddTextField(const QString &Caption, const QString &Text);
    // The same as AddTextField.
    void AddTextSection(const QString &Caption, const QString &Text) { AddTextField(Caption, Text); }
    QString GetText() const;
    // The section check boxes, by tag.
    QList<QCheckBox *> SectionBoxes() const;

    void cxAllChange();
    void OnCheckBoxClick();
    void SaveButtonClick();
    void CancelButtonClick();

private:
    void buildUi();
    QVBoxLayout *m_sectionRows = nullptr;
    QWidget *m_sectionArea = nullptr;
    QVBoxLayout *m_rows = nullptr;
};
