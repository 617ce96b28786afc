// The bug report form as the game lays it out: its checks of the e-mail address and the
// description, the report sent to a loopback report receiver (a 200, a 500 and the local
// files left out) and the crash report after it, the result dialog, the report kept on disk when it could not go, and
// the report text without the player's credentials.
#include "KQSessionFixture.h"

#include "KQGame.h"

#include "TEV/TEVBugReportWindow.h"
#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVCrashReportScene.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnSavedFilesUploader.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "s3eFile.h"

#include "NetFakesLoginServer.h"
#include "TestCertificates.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

using Kiln::String;

// A test here sets the receiver's address with configure, makes a new form with open, types into
// it with fill and calls Send. When a report really goes out, settle then runs the transfer to its
// end before the result is checked.
class BugReportTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        // Needed before a window is opened: file names then keep their letter case, and the layout
        // lies under the mixed-case path ComponentsConf.
        s3eFileReadConfig();
        // Empty when the certificates could not be made. The test that needs a server then skips
        // itself, and the others run without them.
        certs = LoopbackTestCertificates();
    }
    void TearDown() override
    {
        // The window goes first, while the game whose strings and uploader it works with still
        // exists. Destroying the HTTP manager also keeps a request left running by one test from
        // reaching the next.
        window = nullptr;
        Kiln::HttpManager::DestroyInstance();
        game->SetProfiles(nullptr);
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // Replaces the game's whole configuration. The gameID given here is the value the receiver
    // later sees in the form field of that name.
    void configure(const std::string& url)
    {
        game->SetConfig(Kiln::Config::LoadFromYamlString(
            String(("version: 7\ncrashReport:\n  url: \"" + url + "\"\n  gameID: \"1\"\n").c_str())));
    }
    // Each call makes a new window, so red labels, typed text and an open result dialog of the
    // form before do not carry over.
    void open()
    {
        window =
            new TEV::BugReportWindow(new TEV::ComponentsLoader, game->GetStringManager(String("gameStrings")).Get(),
                                     String("ComponentsConf/bug_report_new.yaml"));
        window->SetSize(1600.0f, 1350.0f);
    }
    template <class T>
    T* part(const char* name) const
    {
        // Null when the layout has no component of that name or it is of another type. The helpers
        // below use the result unchecked, so renaming a component in the layout crashes these
        // tests instead of failing an expectation.
        return dynamic_cast<T*>(window->Find(name));
    }
    void fill(const char* email, const char* description)
    {
        part<TEV::UIInputBox>("emailInput")->SetText(email);
        part<TEV::UIInputBox>("reportInput")->SetText(description);
    }
    bool red(const char* label) const
    {
        const CIwColour c = part<TEV::UITextArea>(label)->GetTextColor();
        // Matches the exact error colour of the labels. A change of that shade in the form has to
        // be made here too.
        return c.r == 255 && c.g == 40 && c.b == 40;
    }
    // No game loop runs in the test, so the HTTP manager is updated by hand until the uploader is
    // done. The limit of ten seconds turns a transfer that hangs into a false result instead of a
    // test that never ends.
    bool settle()
    {
        Kiln::SavedFilesUploader* uploader = game->GetSavedFilesUploader();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (uploader->IsUploading() && std::chrono::steady_clock::now() < end) {
            Kiln::HttpManager::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !uploader->IsUploading();
    }
    std::string dialogText() const { return part<TEV::UITextArea>("dialog_text")->GetText().c_str(); }

    std::string certs;
    Ptr<TEV::BugReportWindow> window;
};

TEST_F(BugReportTest, TheFieldsAreCheckedBeforeAnythingIsSent)
{
    // The address is https, so Send does not turn back because of it and a false below comes from
    // the fields. Nothing is expected to answer there.
    configure("https://127.0.0.1:9/report");
    struct Case {
        const char* what;
        const char* email;
        const char* description;
        bool emailRed;
        bool reportRed;
        const char* error;
    };
    // The two fields are judged independently, and both get marked in one go when both are wrong.
    // The error text belongs to the e-mail address alone: an empty description turns its label red
    // but leaves the text empty.
    const Case cases[] = {
        {"an empty description", "pilot@example.test", "", false, true, ""},
        {"both empty", "", "", true, true, "Please enter your e-mail address."},
        {"an address without its domain", "pilot@", "it froze", true, false, "This e-mail address is not valid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        fill(c.email, c.description);
        EXPECT_FALSE(window->Send());
        EXPECT_EQ(red("emailLabel"), c.emailRed);
        EXPECT_EQ(red("reportLabel"), c.reportRed);
        EXPECT_EQ(part<TEV::UITextArea>("emailErrorLabel")->GetText(), String(c.error));
        EXPECT_FALSE(window->Find("loading")->IsVisible()) << "nothing went to the uploader";
        EXPECT_FALSE(game->GetSavedFilesUploader()->IsUploading());
    }
    // Mended fields lose their red.
    fill("pilot@example.test", "it froze");
    // The form is still the one of the last case, with its e-mail label red. The result of Send is
    // left open, since the point is that the labels are judged afresh on each attempt.
    window->Send();
    EXPECT_FALSE(red("emailLabel"));
    EXPECT_FALSE(red("reportLabel"));
}

TEST_F(BugReportTest, TheReportGoesToTheReceiverAndTheDialogTellsTheResult)
{
    if (certs.empty())
        GTEST_SKIP() << "the openssl command could not make the test certificates";
    netfakes::LoginServer server(certs + "/leaf.pem", certs + "/leaf.key");
    ASSERT_TRUE(server.Ok());
    std::string url = server.Url();
    // Keeps the scheme, host and port of the server's address and swaps what follows the last
    // slash for the report path.
    url = url.substr(0, url.rfind('/')) + "/report";
    configure(url);
    // Gives the profiles folder something to zip, which the data field checked below is made from.
    plantFile(home / "profiles" / "ann" / "save1.events", "moves");
    // The replies are used in order, one for each request, so they have to match the three sends
    // below: failure, success, success.
    server.Script({netfakes::LoginReply::Status(500, "{}"), netfakes::LoginReply::Status(200, "{}"),
                   netfakes::LoginReply::Status(200, "{}")});

    // A 500: the failure, and the report kept on the device.
    open();
    fill("pilot@example.test", "the ship fell apart");
    ASSERT_TRUE(window->Send());
    // Still visible because Send returns with the request under way, and nothing has updated the
    // HTTP manager yet.
    EXPECT_TRUE(window->Find("loading")->IsVisible());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(window->WasSent());
    EXPECT_FALSE(window->Find("loading")->IsVisible());
    EXPECT_TRUE(window->Find("infoDialog")->IsVisible());
    EXPECT_EQ(dialogText(), "The report could not be sent. It was kept on this device.");
    // Read before the next send, while the failed report is the one expected in the file.
    const std::string kept = readWholeFile(home / Kiln::SavedFilesUploader::KEPT_REPORT_FILE);
    EXPECT_NE(kept.find("the ship fell apart"), std::string::npos);

    // A 200: the success, with the form in its order and the zipped profiles.
    open();
    // The spaces at both ends are there to be trimmed: the text below is expected directly between
    // the line breaks.
    fill("pilot@example.test", "  the ship fell apart again  ");
    ASSERT_TRUE(window->Send());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(window->WasSent());
    EXPECT_EQ(dialogText(), "Thank you! Your report was sent.");
    // The server counts from its start, so the failed report is request 0 and this one is request
    // 1.
    ASSERT_TRUE(server.WaitForRequests(2));
    const netfakes::LoginRequestSeen sent = server.Requests()[1];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/report");
    // The names are compared as a list, which fixes the order of the form fields as well as their
    // presence.
    EXPECT_EQ(sent.Names(), (std::vector<std::string>{"info", "gameID", "data"}));
    EXPECT_EQ(sent.Field("gameID"), "1");
    const std::string info = sent.Field("info");
    EXPECT_NE(info.find("\n===== Report =====\nthe ship fell apart again\n"), std::string::npos);
    EXPECT_NE(info.find("Email: pilot@example.test\n"), std::string::npos);
    EXPECT_NE(info.find("===== Console log ====="), std::string::npos);
    EXPECT_FALSE(sent.Field("data").empty());

    // The local files unticked: no zipped profiles.
    open();
    fill("pilot@example.test", "third time");
    part<TEV::UICheckBox>("localFilesChB")->SetChecked(false);
    ASSERT_TRUE(window->Send());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(server.WaitForRequests(3));
    // Without the local files the data field is missing altogether, not sent empty.
    EXPECT_EQ(server.Requests()[2].Names(), (std::vector<std::string>{"info", "gameID"}));

    // The crash report goes the same way, with the zipped profiles again.
    server.Script({netfakes::LoginReply::Status(200, "{}")});
    Ptr<TEV::CrashReportScene> crash = new TEV::CrashReportScene(game->GetSavedFilesUploader(), {});
    game->AddScene(crash.Get());
    crash->GetInput()->SetText("crashed in flight");
    crash->OnButtonTapped(TEV::CrashReportScene::BUTTON_SEND);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(server.WaitForRequests(4));
    const netfakes::LoginRequestSeen report = server.Requests()[3];
    EXPECT_EQ(report.Names(), (std::vector<std::string>{"info", "gameID", "data"}));
    const std::string text = report.Field("info");
    // The player's message ends the text, with no line break after it. If the text were shorter
    // than the message, the subtraction would wrap round and substr would throw.
    EXPECT_EQ(text.substr(text.size() - std::string("crashed in flight").size()), "crashed in flight");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "the device, the time, then the message";
    game->ClearScenes();
}

// Send returns false here as it does for a wrong field, so the result alone does not tell the
// cases apart: here the dialog opens and the report is written to disk. It all happens inside
// Send, which is why there is no settle.
TEST_F(BugReportTest, WithoutAnHttpsAddressTheReportIsKeptAndTheWindowSaysSoAtOnce)
{
    configure("http://127.0.0.1:9/report");
    open();
    fill("pilot@example.test", "offline");
    EXPECT_FALSE(window->Send());
    EXPECT_TRUE(window->Find("infoDialog")->IsVisible());
    EXPECT_FALSE(window->Find("loading")->IsVisible());
    EXPECT_NE(readWholeFile(home / Kiln::SavedFilesUploader::KEPT_REPORT_FILE).find("offline"), std::string::npos);
}

// The secrets are planted in the three places a report could draw on: the account, the profiles
// and the console log. CreateMessage builds the text without a window or a receiver.
TEST_F(BugReportTest, TheReportTextCarriesTheAccountButNoCredential)
{
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    profiles->SetActiveProfileInMemory(new TEV::Profile(String("Ann")));
    Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(42);
    account->login = "ann_pilot";
    account->email = "ann@example.test";
    account->clientToken = "CLIENT-TOKEN-4242";
    account->password = "digest-9f8e7d";
    profiles->GetActiveProfile()->onlineAccount = account;
    profiles->pushToken = "push-token-abcdef";
    game->SetProfiles(profiles);
    // The first two are the tokens set above, repeated in running text. hunter22 and tok-secret
    // are stored nowhere else, so they can be recognised only by what surrounds them: a form field
    // and a JSON key.
    TEV::ImGuiConsoleWidget::GetInstance().AddLog(
        "login with CLIENT-TOKEN-4242 and push-token-abcdef; form password=hunter22&x=1 {\"token\": \"tok-secret\"}");

    const std::string report = TEV::BugReportWindow::CreateMessage(String("   "), String("")).c_str();
    EXPECT_EQ(report.find("===== Report ====="), std::string::npos) << "a description of spaces adds no section";
    EXPECT_NE(report.find("Online UserId: 42\n"), std::string::npos);
    EXPECT_NE(report.find("Online Login: ann_pilot\n"), std::string::npos);
    EXPECT_NE(report.find("Online Email: ann@example.test\n"), std::string::npos);
    EXPECT_NE(report.find("singleplayer game\nNetwork status:\n"), std::string::npos) << "the fixture's local game";
    // Each value must be gone from the whole text, wherever it came from. The login and e-mail
    // address, checked above, are meant to stay.
    for (const char* secret : {"CLIENT-TOKEN-4242", "digest-9f8e7d", "push-token-abcdef", "hunter22", "tok-secret"})
        EXPECT_EQ(report.find(secret), std::string::npos) << secret;
    // Only the value is replaced: the field's name stays and the cut ends at the ampersand, so x=1
    // remains readable in the log.
    EXPECT_NE(report.find("password=[redacted]&x=1"), std::string::npos);

    // With no profiles at all the report still has to be built, just without the account's lines.
    game->SetProfiles(nullptr);
    const std::string anonymous = TEV::BugReportWindow::CreateMessage(String("x"), String("")).c_str();
    EXPECT_EQ(anonymous.find("Online UserId"), std::string::npos);
}

}  // namespace
