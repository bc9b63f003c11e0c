#pragma once

#include "CardWindowFixture.h"

#include "export/ExportSheet.h"
#include "export/Exporter.h"
#include "platform/Dialogs.h"
#include "platform/SheetBanner.h"
#include "platform/WindowSplitter.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// What the export window tests share: the main window over a real encrypted
// store, cards stored as the import stores them, messages kept, and sheets
// answered by their object names.
class ExportWindowFixture
{
protected:
    using Answer = std::function<void(QDialog *)>;

    std::unique_ptr<StoreFixture> m_store;
    winMain *m_window = nullptr;
    QStringList m_messages;
    QStringList m_details; // each message's details, empty for a box without
    QStringList m_sheetsShown;
    std::map<QString, Answer> m_answers; // by the sheet's object name

    Exporter *exporter() { return m_window->exporter(); }
    App &app() { return *m_store->app; }

    // An empty store and a fresh main window, its sheets answered.
    bool openWindow()
    {
        m_store = std::make_unique<StoreFixture>();
        if (!m_store->ok)
            return false;
        m_store->removeAllCards();
        m_window = openFreshMainWindow(*m_store);
        useTheAnswerer();
        return m_window != nullptr;
    }

    void closeWindow()
    {
        closeMainWindow();
        m_store.reset();
    }

    // Before each test: no cards, nothing recorded, no answers.
    void startAfresh()
    {
        m_store->removeAllCards();
        m_messages.clear();
        m_details.clear();
        m_sheetsShown.clear();
        m_answers.clear();
        m_window->setShownFileType({});
    }

    // Messages are kept, with their details; a sheet is answered by the
    // answer given for its name.
    void useTheAnswerer()
    {
        Dialogs::Answerer answerer{{}, {}, {}, [this](QDialog *sheet) {
                                       m_sheetsShown << sheet->objectName();
                                       const auto found = m_answers.find(sheet->objectName());
                                       if (found != m_answers.end()) {
                                           const Answer a = found->second; // may replace the answers
                                           a(sheet);
                                       }
                                   }};
        answerer.messageWithDetails = [this](const QString &text, const QString &details) {
            m_messages << text;
            m_details << details;
        };
        Dialogs::setAnswerer(answerer);
    }

    // A run's message as text: a box's text, its details left out.
    static QString textOf(const UpdateMessage &message)
    {
        return message.value.typeId() == QMetaType::QStringList ? message.value.toStringList().value(0)
                                                                 : message.value.toString();
    }

    void answer(const QString &sheet, Answer a) { m_answers[sheet] = std::move(a); }

    template <typename Sheet>
    static Sheet *as(QDialog *dialog)
    {
        auto *sheet = qobject_cast<Sheet *>(dialog);
        if (!sheet)
            qWarning("Unexpected sheet %s", qPrintable(dialog->objectName()));
        return sheet;
    }

    // Runs an export command for the shown card: its sheet gets the name (when
    // given), Export is pressed, the export's run is waited for, and what the
    // sheet showed is recorded; the banner, or else Esc, closes the sheet.
    struct SingleResult
    {
        bool opened = false;
        bool bannerShown = false;
        QString banner;
        QString pathShown;  // the path label when Export was pressed
        QString choiceText; // the export sheet's single-card text then
        QString pathAtEnd;  // the path label once the run has ended
        QString choiceAtEnd; // the single-card text then
        bool ranBeside = false; // whileRunning ran, with the run under way
    };

    // Waits for an export sheet's run (the current card's or the listed one) to end.
    static bool waitForExport(ExportSheet *sheet)
    {
        return QTest::qWaitFor([sheet] { return !sheet->exportWorker()->isRunning(); }, 30000);
    }
    template <typename Sheet>
    SingleResult exportShownCardThrough(void (Exporter::*command)(), const std::optional<QString> &typed,
                                        const std::function<void(ExportSheet *)> &whileRunning = {})
    {
        SingleResult result;
        answer(Sheet::staticMetaObject.className(), [&](QDialog *dialog) {
            auto *sheet = as<Sheet>(dialog);
            result.opened = true;
            if (typed)
                sheet->TextFieldFileNameData->setText(*typed);
            result.pathShown = sheet->LabelNativePathData->text();
            if constexpr (requires { sheet->TextArea_ExportSingleCardPath; })
                result.choiceText = sheet->TextArea_ExportSingleCardPath->toPlainText();
            sheet->pbExport->click();
            if (whileRunning) // on the window's next event
                QTimer::singleShot(0, sheet, [&result, &whileRunning, sheet] {
                    result.ranBeside = sheet->exportWorker()->isRunning();
                    whileRunning(sheet);
                });
            QVERIFY(waitForExport(sheet));
            result.pathAtEnd = sheet->LabelNativePathData->text();
            if constexpr (requires { sheet->TextArea_ExportSingleCardPath; })
                result.choiceAtEnd = sheet->TextArea_ExportSingleCardPath->toPlainText();
            result.bannerShown = sheet->CanvasBanner->isVisible();
            result.banner = sheet->p_BannerMessage;
            if (result.bannerShown) {
                // Written: the sheet is left through the banner (or Esc);
                // the name field is given back as it was.
                QVERIFY(!sheet->pbCancel->isEnabled());
                QVERIFY(!sheet->pbExport->isEnabled());
                QVERIFY(sheet->TextFieldFileNameData->isEnabled());
                QTest::mouseClick(sheet->CanvasBanner, Qt::LeftButton);
            } else {
                // Refused and told: the sheet is as it was before Export.
                QVERIFY(sheet->pbCancel->isEnabled());
                QVERIFY(sheet->pbExport->isEnabled());
                QVERIFY(sheet->RadioButtonSingle->isEnabled());
                QVERIFY(sheet->TextFieldFileNameData->isEnabled());
                QTest::keyClick(sheet, Qt::Key_Escape); // no run: Esc closes
            }
            QVERIFY(!sheet->isVisible());
        });
        (exporter()->*command)();
        return result;
    }

    // Exports the shown card with a key typed into the name field on the
    // window's next event after Export, while the run goes on: the field
    // takes no key then and keeps its name.
    template <typename Sheet>
    SingleResult exportTypingIntoTheName(void (Exporter::*command)())
    {
        return exportShownCardThrough<Sheet>(command, std::nullopt, [](ExportSheet *sheet) {
            QVERIFY(!sheet->TextFieldFileNameData->isEnabled());
            const QString name = sheet->TextFieldFileNameData->text();
            QTest::keyClick(sheet->TextFieldFileNameData, Qt::Key_X);
            QCOMPARE(sheet->TextFieldFileNameData->text(), name);
        });
    }

    // A binary card of these bytes, its size as the import stores it: a
    // card this large is read in pieces.
    qint64 addLargeCard(const QString &name, const QString &path, const QByteArray &bytes)
    {
        const qint64 id = addCard(name, path, QVariant(), QStringLiteral("Binary"), bytes.toHex().toUpper());
        m_store->db().execute(QStringLiteral("UPDATE cards SET p_size = ? WHERE rowID = ?;"),
                              {QString::number(bytes.size()), id});
        return id;
    }

    qint64 addCard(const QString &name, const QString &path, const QVariant &text, const QString &type = "Text",
                   const QVariant &hex = QVariant())
    {
        const qint64 id = m_store->addCard(name, path, {}, type);
        m_store->db().execute(QStringLiteral("UPDATE cards SET cardDataText = ?, cardDataHex = ? WHERE rowID = ?;"),
                              {text, hex, id});
        return id;
    }

    bool show(qint64 rowId)
    {
        app().cardState().setCurrentRowId(rowId);
        m_window->m_cardDisplaySelectedRowID();
        return waitForCardShown(m_window);
    }

    // Lists every card again, with the result-list pane open or closed.
    bool relist(bool paneOpen = true)
    {
        m_window->mFindWords();
        m_window->WindowSplitterWest->setPosition(paneOpen ? 350 : 13);
        return waitForCardShown(m_window);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Bytes that look random, the same every time.
    static QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        quint32 x = 7;
        for (char &b : bytes) {
            x = x * 1664525u + 1013904223u;
            b = char(x >> 24);
        }
        return bytes;
    }
};
