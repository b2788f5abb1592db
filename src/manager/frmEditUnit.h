#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The text of an editor exactly as the user sees it, with CR LF between its lines. Plain-text
// conversion would turn a no-break space into a blank and a line separator (U+2028) into a line
// break; a snippet confirmed unchanged must come back unchanged.
QString EditorText(const QPlainTextEdit* aEditor);

// The code editor of the snippet manager: one snippet's code in a plain multi-line editor where Tab
// types a tab and Enter a line break; Ok takes the text, Cancel leaves it.
class TfrmEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEdit(QWidget* aParent = nullptr);

    void SetHeading(const QString& aText);
    void SetCode(const QString& aCode);
    QString Code() const;

protected:
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void FormActivate();

    QLabel* lblManageSnippets;
    QPlainTextEdit* memoCode;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
