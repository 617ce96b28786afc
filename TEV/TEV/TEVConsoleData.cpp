/*
 * Draws the developer console's tabs once per frame and carries out what their controls ask for.
 * DrawAll lets Console settle whether the console is shown, then runs the tab functions, each of
 * which pairs BeginTab with EndTab whether or not its window is open. The work behind many buttons
 * sits in small functions that check their own preconditions, so the tabs merely pass on the typed
 * text. That text and the timings live in static locals and survive closing a tab, while the open
 * flags sit in Console's static map, loaded by the constructor and saved by the destructor.
 */
#include "TEV/TEVConsoleData.h"

#include "TEV/TEVComponentsLoaderImguiEditor.h"
#include "TEV/TEVConsole.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVInsetsTestScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResource.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetClientStatus.h"

#include "s3eFirebase.h"
#include "s3eScreenInsets.h"
#include "s3eWindow.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace TEV {

namespace {

// The label of a custom login server that was deleted; its index stays taken.
const char* const kDeletedServer = "DELETED";

// The frame timings, smoothed over about twenty frames.
struct ConsoleTimings {
    float yieldMs = 0;
    float updateMs = 0;
    float drawMs = 0;
    float gpuMs = 0;
    float lateUpdateMs = 0;
    // Running totals as they stood when the main tab was last drawn. Subtracting them from the
    // current totals gives the counts since then; the first time they are zero, so the whole total
    // appears.
    std::uint64_t lastFrameAllocs = 0;
    std::uint64_t lastFrameSavedStrings = 0;
};

// Keeps 95% of the old average and adds 5% of the new sample, converted from nanoseconds to
// milliseconds. An average of 10 and a sample of 20000000 ns give 9.5 + 1.0 = 10.5. Starting from
// zero, the figures climb over the first frames.
void consoleSmooth(float& average, uint32_t latestNs)
{
    average = average * 0.95f + float(latestNs) / 1e6f * 0.05f;
}

}  // namespace

ConsoleData::ConsoleData() : editor(std::make_unique<ComponentsLoaderImguiEditor>())
{
    // Has to come before the first tab is drawn: BeginTab inserts its default just where the map
    // has no entry yet, so flags loaded here win over the defaults.
    Console::LoadTabs();
}

ConsoleData::~ConsoleData()
{
    // Takes the test scene out of the game and ends the fixed insets, neither of which should
    // outlast the console.
    closeInsetsTest();
    // Must precede the clear, or the file would be written without any tab.
    Console::SaveTabs();
    Console::_tabs.clear();
    editor.reset();
    componentsList.SetSelectedComponent(nullptr);
}

void ConsoleData::DrawAll()
{
    // Depends on the game's drawDebug flag alone, so the outlines stay on while the console is
    // hidden.
    if (Kiln::BaseGame* game = Kiln::GetGame(); game && game->drawDebug)
        DrawDebugOutlines();
    Console::Draw();
    TEVTab();
    LoggerTab();
    ResTab();
    MemtrackTab();
    ComponentsListTab();
    ProfilesTab();
    // Has to run with its tab closed as well, because that is how it notices that the test scene
    // must go.
    ScreenInsetsTab();
    FirebaseTab();
    Console::DrawPopup();
}

namespace {

// Shows one of two things: the server list, or in its place the field for a new address. The
// static flag keeps the choice between frames.
void loginServerControls()
{
    static bool addingNewServer = false;
    static char newLoginServerUrl[256] = {};
    const float width = ImGui::GetContentRegionAvail().x;
    if (addingNewServer) {
        ImGui::SetNextItemWidth(width - 60);
        bool confirmed = ImGui::InputText("##New login URL", newLoginServerUrl, sizeof newLoginServerUrl,
                                          ImGuiInputTextFlags_EnterReturnsTrue);
        if (newLoginServerUrl[0]) {
            ImGui::SameLine();
            if (ImGui::Button("<"))
                ConsoleData::EraseLastCodepoint(newLoginServerUrl);
        }
        ImGui::SameLine();
        // The button stands on the left of the || so that it is drawn in the frame in which Enter
        // confirms, too; the other way round it would be skipped for that frame.
        confirmed = ImGui::Button("OK") || confirmed;
        if (confirmed) {
            // The result is ignored on purpose of the flow: confirming an empty field adds nothing
            // and simply returns to the list.
            ConsoleData::AddLoginServerFromField(newLoginServerUrl);
            addingNewServer = false;
        }
        return;
    }
    const int selected = Kiln::LoginServer::GetSelectedLoginServerIndex();
    const bool custom = selected >= Kiln::LoginServer::kBuiltInCount;
    // 50 is the width of the Delete button below; with the item spacing taken off, list and button
    // fit on one line.
    ImGui::SetNextItemWidth(custom ? width - 50 - ImGui::GetStyle().ItemSpacing.x : width);
    if (ImGui::BeginCombo("##Login Server", Kiln::LoginServer::GetLoginServerURL(selected).c_str())) {
        for (int i = 0; i < Kiln::LoginServer::GetAvailableLoginServerCount(); ++i) {
            if (!ConsoleData::IsLoginServerListed(i))
                continue;
            // Two custom servers may have the same address and thus the same label; the index
            // keeps their ImGui IDs apart.
            ImGui::PushID(i);
            if (ImGui::Selectable(ConsoleData::LoginServerLabel(i).c_str(), i == selected))
                Kiln::LoginServer::SelectLoginServerURL(i);
            ImGui::PopID();
        }
        if (ImGui::Selectable("+++ Add new login URL +++"))
            addingNewServer = true;
        ImGui::EndCombo();
    }
    if (custom) {
        ImGui::SameLine();
        if (ImGui::Button("Delete", ImVec2(50, 0)))
            ConsoleData::DeleteSelectedLoginServer();
    }
}

}  // namespace

// Indices below kBuiltInCount are the built-in servers and show a name; from there on they are
// custom ones and show their address.
Kiln::String ConsoleData::LoginServerLabel(int index)
{
    if (index < Kiln::LoginServer::kBuiltInCount)
        return Kiln::String(Kiln::LoginServer::GetLoginServerLegacyName(index));
    return Kiln::LoginServer::GetLoginServerURL(index);
}

// Hides deleted entries, except one that is still selected, so that the list can show the current
// choice.
bool ConsoleData::IsLoginServerListed(int index)
{
    return index == Kiln::LoginServer::GetSelectedLoginServerIndex() || LoginServerLabel(index) != kDeletedServer;
}

// Empties the caller's field in either case, so the next entry starts blank. The field must be a
// writable, terminated string; blanks around the address are trimmed off.
bool ConsoleData::AddLoginServerFromField(char* field)
{
    Kiln::String url(field);
    url.Trim();
    field[0] = '\0';
    if (url.isEmpty())
        return false;
    Kiln::LoginServer::AddCustomLoginServerURL(url, true);
    return true;
}

void ConsoleData::DeleteSelectedLoginServer()
{
    const int selected = Kiln::LoginServer::GetSelectedLoginServerIndex();
    // Built-in servers cannot be deleted.
    if (selected < Kiln::LoginServer::kBuiltInCount)
        return;
    // The entry is overwritten, not removed, so the indices of later servers do not shift:
    // accounts refer to their server by index. The selection then falls back to the first server.
    Kiln::LoginServer::SetCustomLoginServerURL(selected, Kiln::String(kDeletedServer));
    Kiln::LoginServer::SelectLoginServerURL(0);
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte and cuts there. For "a"
// followed by the bytes C3 A9, A9 is skipped, the cut falls on C3 and "a" remains; cutting one
// byte would leave half a character.
void ConsoleData::EraseLastCodepoint(char* text)
{
    size_t end = std::strlen(text);
    if (end == 0)
        return;
    --end;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text[end] = '\0';
}

// Adds the wait until the next attempt when one is set and still ahead; zero means none. nowMs
// must come from the same clock as nextRetryMs.
Kiln::String ConsoleData::FormatNetworkState(const Kiln::NetClientStatus& status, long long nowMs)
{
    const char* name = Kiln::NetClientStatus::ToString(status.state);
    const long long retry = static_cast<long long>(status.nextRetryMs);
    // Rounds up, so a pending retry never shows as 0 s: 1 ms left gives 1, 2500 ms left gives 3499
    // / 1000 = 3.
    if (status.nextRetryMs != 0 && retry > nowMs)
        return Kiln::String::Format("%s %s (%d s)", name, status.text.c_str(), int((retry - nowMs + 999) / 1000));
    return Kiln::String::Format("%s %s", name, status.text.c_str());
}

void ConsoleData::TEVTab()
{
    if (Console::BeginTab(Console::kMainTab, true)) {
        if (ImGui::BeginMenuBar()) {
            if (ImGui::BeginMenu("Windows")) {
                // The menu item toggles the flag that BeginTab reads, so a tab opens or closes
                // through this pointer alone. A tab is listed once it was in the saved file or
                // BeginTab was called for it; the main tab is handled apart and has no entry.
                for (auto& tab : Console::_tabs)
                    ImGui::MenuItem(tab.first.c_str(), nullptr, &tab.second);
                ImGui::EndMenu();
            }
            ImGui::EndMenuBar();
        }
        loginServerControls();

        Kiln::BaseGame* game = Kiln::GetGame();
        if (Kiln::NetClient* client = game ? game->GetNetClient() : nullptr) {
            // The status text may come from a server: shown as text.
            ImGui::TextUnformatted(
                FormatNetworkState(client->AnalyzeState(), Kiln::Utils::GetTimeSinceEpochMS()).c_str());
            // Inside the condition, so that without a network client the next control starts its
            // own line.
            ImGui::SameLine();
        }
        ImGui::SetNextItemWidth(120);
        // Edits the login server's static value directly; there is no separate step to apply it.
        ImGui::InputInt("Force login error", &Kiln::LoginServer::debugForceError, 1, 100);

        // Button comes before the game check so that it is drawn even without a game; the click
        // then does nothing.
        if (ImGui::Button("Draw debug") && game)
            game->drawDebug = !game->drawDebug;
        ImGui::SameLine();
        if (ImGui::Button("ImGui Demo"))
            Console::_imGuiDemo = !Console::_imGuiDemo;

        const Kiln::Renderer* renderer = game ? game->GetRenderer() : nullptr;
        float diagonal = 0, horizontal = 0, vertical = 0;
        // A failed query shows as -1 in all three fields, which tells it from a real reading.
        if (s3eWindowGetDisplayDPI_internal(&diagonal, &horizontal, &vertical) != 0)
            diagonal = horizontal = vertical = -1;
        ImGui::Text("Draws: %d (max %d) | %d x %d dpi %f,%f,%f", renderer ? int(renderer->GetLastDrawCalls()) : 0,
                    renderer ? int(renderer->GetMaxDrawCalls()) : 0, renderer ? int(renderer->GetSurfaceWidth()) : 0,
                    renderer ? int(renderer->GetSurfaceHeight()) : 0, double(diagonal), double(horizontal),
                    double(vertical));

        const s3eScreenInsetsCallbackData in = s3eScreenInsetsGet();
        ImGui::Text("Insets (LTRB) M %d %d %d %d, G: %d %d %d %d, I: %d %d %d %d", int(in.marginLeft),
                    int(in.marginTop), int(in.marginRight), int(in.marginBottom), int(in.reservedLeft),
                    int(in.reservedTop), int(in.reservedRight), int(in.reservedBottom), int(in.inputLeft),
                    int(in.inputTop), int(in.inputRight), int(in.inputBottom));
        ImGui::Text("Vert|Ind: %d | %d (max %d | %d) (lim %d | %d)", renderer ? int(renderer->GetLastVertices()) : 0,
                    renderer ? int(renderer->GetLastIndices()) : 0, renderer ? int(renderer->GetMaxVertices()) : 0,
                    renderer ? int(renderer->GetMaxIndices()) : 0, int(Kiln::Renderer::GetTransientVertexLimit()),
                    int(Kiln::Renderer::GetTransientIndexLimit()));

        // Updated just in frames in which this window is drawn; after a pause the averages go on
        // from their old values.
        static ConsoleTimings timings;
        consoleSmooth(timings.yieldMs, Kiln::BaseApp::lastTimingYield);
        consoleSmooth(timings.updateMs, Kiln::BaseApp::lastTimingUpdate);
        consoleSmooth(timings.drawMs, Kiln::BaseApp::lastTimingDraw);
        consoleSmooth(timings.gpuMs, Kiln::BaseApp::lastTimingBGFX);
        consoleSmooth(timings.lateUpdateMs, Kiln::BaseApp::lastTimingLateUpdate);
        // The budget is fixed for 60 FPS (1000 / 60 = 16.67 ms) and does not follow the requested
        // rate shown in the window title.
        ImGui::Text("Frame timing (budget at %.0f FPS: %.2f ms):", 60.0, 16.67);
        ImGui::Text("Yld %.2f Upd %.2f Drw %.2f GPU %.2f LUp %.2f = %.2f ms", double(timings.yieldMs),
                    double(timings.updateMs), double(timings.drawMs), double(timings.gpuMs),
                    double(timings.lateUpdateMs),
                    double(timings.yieldMs + timings.updateMs + timings.drawMs + timings.gpuMs + timings.lateUpdateMs));

        // Read once, so that the figures shown and the totals stored below agree. Strings made
        // while the line is being put together count towards the next frame.
        const std::uint64_t allocs = Kiln::String::debugStatAllocations;
        const std::uint64_t frees = Kiln::String::debugStatDeallocations;
        const std::uint64_t saved =
            Kiln::String::debugStatSavedConstantAllocations + Kiln::String::debugStatSavedSmallAllocations;
        // In order: allocations, releases, and their difference, the strings still held; then
        // allocations since the last draw, the two totals of saved allocations, and the savings
        // since the last draw.
        ImGui::Text("String + %llu  - %llu = %llu (f: %llu, c: %llu, s: %llu, fcs: %llu)", (unsigned long long)allocs,
                    (unsigned long long)frees, (unsigned long long)(allocs - frees),
                    (unsigned long long)(allocs - timings.lastFrameAllocs),
                    (unsigned long long)Kiln::String::debugStatSavedConstantAllocations,
                    (unsigned long long)Kiln::String::debugStatSavedSmallAllocations,
                    (unsigned long long)(saved - timings.lastFrameSavedStrings));
        timings.lastFrameAllocs = allocs;
        timings.lastFrameSavedStrings = saved;
    }
    Console::EndTab();
}

namespace {

// Returns how many components were outlined. An invisible component hides its whole subtree; one
// without a camera gets no outline itself, but its children are still visited.
int outlineTree(ImDrawList* list, Component* component, int depth)
{
    if (!component || !component->IsVisible())
        return 0;
    int drawn = 0;
    if (Kiln::Camera* camera = component->GetCamera()) {
        const float w = component->GetWidth();
        const float h = component->GetHeight();
        // The corners run round the box in order, since the polyline joins neighbours and closes
        // from the last to the first.
        const CIwFVec2 corners[4] = {CIwFVec2(0, 0), CIwFVec2(w, 0), CIwFVec2(w, h), CIwFVec2(0, h)};
        ImVec2 points[4];
        for (int i = 0; i < 4; ++i) {
            // Each corner is mapped separately, first to the world and then to surface pixels, so
            // the outline need not be an upright rectangle.
            const CIwFVec2 world = component->GetAnimWorldPosCenter2(corners[i]);
            const CIwFVec2 pixel = camera->WorldToSurfaceCoords2(world, true);
            points[i] = ImVec2(pixel.x, pixel.y);
        }
        // Deeper components in warmer colours, so nested boxes can be told apart.
        static const ImU32 kColours[] = {IM_COL32(0, 255, 255, 200), IM_COL32(0, 255, 0, 200),
                                         IM_COL32(255, 255, 0, 200), IM_COL32(255, 128, 0, 200),
                                         IM_COL32(255, 0, 255, 200)};
        // The modulus must match the number of colours: depth 5 uses the first one again.
        list->AddPolyline(points, 4, kColours[depth % 5], ImDrawFlags_Closed, 1.0f);
        drawn = 1;
    }
    for (const auto& child : component->GetChildren())
        drawn += outlineTree(list, child.Get(), depth + 1);
    return drawn;
}

}  // namespace

int ConsoleData::DrawDebugOutlines()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    // The foreground draw list belongs to an ImGui context, so without one there is nothing to
    // draw on.
    if (!game || !ImGui::GetCurrentContext())
        return 0;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    int drawn = 0;
    for (unsigned i = 0; i < game->GetSceneCount(); ++i) {
        Kiln::BaseScene* scene = game->GetScene(i);
        // The class check must stand before the cast: the game's list holds base scenes, and one
        // of another kind has no root to ask for.
        if (scene && scene->IsValid() && !scene->IsDrawPaused() && scene->Is(Scene::CLASS_NAME))
            drawn += outlineTree(list, static_cast<Scene*>(scene)->GetRoot(), 0);
    }
    return drawn;
}

void ConsoleData::LoggerTab()
{
    if (Console::BeginTab("Console", false)) {
        ImGuiConsoleWidget& console = ImGuiConsoleWidget::GetInstance();
        // Held for the whole draw, so no other thread that takes this lock can change the widget's
        // contents meanwhile. As the mutex is recursive, code called from Draw may lock it again.
        std::lock_guard<std::recursive_mutex> guard(console.GetLock());
        console.Draw();
    }
    Console::EndTab();
}

void ConsoleData::ResTab()
{
    if (Console::BeginTab("Res", false)) {
        if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()) {
            for (int id = 0; id < Kiln::ResourceGroup::kMaxGroups; ++id) {
                // Group ids run from 0 to kMaxGroups - 1; groups without keys are skipped.
                const Kiln::ResourceGroup group = Kiln::ResourceGroup::FromId(uint8_t(id));
                const std::vector<uint32_t>& keys = resources->GetGroupKeys(group);
                if (keys.empty())
                    continue;
                const char* name = group.GetName() ? group.GetName() : "?";
                // Groups without a name share the label "?", and equal asset counts would make
                // their headers collide without the id.
                ImGui::PushID(id);
                if (ImGui::CollapsingHeader(Kiln::String::Format("%s (%d assets)", name, int(keys.size())).c_str())) {
                    for (uint32_t key : keys) {
                        const Kiln::Resource* resource = resources->Get(key);
                        // A key may be listed in a group while the manager has no resource for it;
                        // the line then says so instead of being dropped.
                        ImGui::TextUnformatted(resource ? resource->GetName() : "!!!MISSING!!!");
                    }
                }
                ImGui::PopID();
            }
        }
    }
    Console::EndTab();
}

void ConsoleData::ComponentsListTab()
{
    if (Console::BeginTab("Components", false))
        componentsList.Content();
    Console::EndTab();
}

// Gives the name alone, or the name with server address and login, such as "Ann (address abX12)"
// for the login "ab#12".
Kiln::String ConsoleData::ProfileLine(const Profile& profile)
{
    Kiln::String line = profile.name;
    if (const Kiln::OnlineAccount* account = profile.onlineAccount.Get()) {
        // A copy, so replacing the "#" changes the shown text and leaves the account's login as it
        // is.
        Kiln::String login = account->login;
        login.replaceAll("#", "X", true);
        line.Append(" (");
        line.Append(Kiln::LoginServer::GetLoginServerURL(account->loginServerIndex));
        line.Append(" ");
        line.Append(login);
        line.Append(")");
    }
    return line;
}

namespace {

// Null when there is no game or it has no profiles; the callers check for both through this one
// result.
Profiles* consoleProfiles()
{
    Game* game = GetTEVGame();
    return game ? game->GetProfiles().Get() : nullptr;
}

}  // namespace

// Refuses an empty name and one that is already taken, then reports whether the profile list
// accepted the new profile.
bool ConsoleData::CreateProfile(const char* name)
{
    Profiles* profiles = consoleProfiles();
    if (!profiles || !name || !name[0] || profiles->GetProfile(Kiln::String(name)))
        return false;
    Ptr<Profile> profile = profiles->CreateEmptyProfileObject();
    profile->name = Kiln::String(name);
    return profiles->AddProfile(profile.Get(), true) == Profiles::OK;
}

bool ConsoleData::RemoveActiveProfile()
{
    Profiles* profiles = consoleProfiles();
    // At least one profile has to remain, so the last one is not removed. The check stands here as
    // well as in the tab, because the count can change while the question is open.
    if (!profiles || profiles->GetProfilesCount() < 2 || !profiles->GetActiveProfile())
        return false;
    return profiles->RemoveProfile(profiles->GetActiveProfile().Get()) == Profiles::OK;
}

bool ConsoleData::RenameActiveProfile(const char* name)
{
    Profiles* profiles = consoleProfiles();
    const Ptr<Profile> active = profiles ? profiles->GetActiveProfile() : nullptr;
    if (!active || !name || active->name == Kiln::String(name))
        return false;
    // A copy and not a reference: the name in the profile changes during the rename, and the
    // comparison below needs the old one.
    const Kiln::String oldName = active->name;
    profiles->RenameProfile(oldName, Kiln::String(name));
    // Success is read off the profile itself: if the rename was refused, its name is still the old
    // one.
    return active->name != oldName;
}

// Gives the active profile a new online account and switches to that profile again, so the game
// takes up the changed login. False means that there is no active profile.
bool ConsoleData::LoginActiveProfile(const char* login, char* password)
{
    Game* game = GetTEVGame();
    const Ptr<Profile> active = game ? game->GetActiveProfile() : nullptr;
    // Must be taken before the field is wiped. The wipe in turn comes before the check for a
    // profile, so the field is emptied on failure too.
    Kiln::String digest = Kiln::String(password ? password : "").GetMD5();
    // The typed password is not kept in the field for the rest of the run.
    if (password)
        std::memset(password, 0, std::strlen(password));
    if (!active)
        return false;
    Ptr<Kiln::OnlineAccount> account = Kiln::OnlineAccount::CreateEmpty();
    // The account belongs to the server selected at this moment; selecting another one later does
    // not move it.
    account->loginServerIndex = Kiln::LoginServer::GetSelectedLoginServerIndex();
    account->SetLogin(Kiln::String(login ? login : ""));
    account->password = digest;
    active->onlineAccount = account;
    game->DebugChangeProfile(*active);
    return true;
}

void ConsoleData::ProfilesTab()
{
    if (Console::BeginTab("Profiles", false)) {
        static char profileName[50] = {};
        static char login[100] = {};
        static char pass[100] = {};
        Profiles* profiles = consoleProfiles();
        if (!profiles) {
            ImGui::TextUnformatted("No profiles");
        } else {
            const Ptr<Profile> active = profiles->GetActiveProfile();
            ImGui::BeginChild("profiles_list", ImVec2(200, 0), true);
            // A local list that holds references, so switching profiles inside the loop neither
            // disturbs the iteration nor frees an entry.
            const std::vector<Ptr<Profile>> sorted = profiles->GetSortedProfiles();
            for (size_t i = 0; i < sorted.size(); ++i) {
                // Names and logins are outside text: drawn as text, not as a label.
                const float x = ImGui::GetCursorPosX();
                // All rows use the same hidden label; the row number is what tells them apart.
                ImGui::PushID(int(i));
                if (ImGui::Selectable("##profile", sorted[i] == active)) {
                    if (Game* game = GetTEVGame())
                        game->DebugChangeProfile(*sorted[i]);
                    // Puts the clicked name into the field, ready for Rename; names longer than 49
                    // bytes are cut.
                    std::snprintf(profileName, sizeof profileName, "%s", sorted[i]->name.c_str());
                }
                ImGui::PopID();
                // Goes back to where the row began, so the text lies over the selectable, whose
                // own label is invisible.
                ImGui::SameLine(x);
                ImGui::TextUnformatted(ProfileLine(*sorted[i]).c_str());
            }
            ImGui::EndChild();
            ImGui::SameLine();
            ImGui::BeginChild("profiles_actions");
            ImGui::TextUnformatted("Profile");
            ImGui::InputText("Name##profileName", profileName, sizeof profileName);
            if (ImGui::Button("Create"))
                CreateProfile(profileName);
            // The button is missing while a single profile is left. The dialog below stands
            // outside this condition, so an open one is still drawn.
            if (profiles->GetProfilesCount() > 1) {
                ImGui::SameLine();
                if (ImGui::Button("Remove..."))
                    ImGui::OpenPopup("Remove?");
            }
            ImGui::SetNextWindowPos(ImVec2(100, 100));
            // Has to be in the same child window as the OpenPopup call, because ImGui derives the
            // popup's ID from the window it is called in.
            if (ImGui::BeginPopupModal("Remove?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
                ImGui::TextUnformatted("Really remove the active profile?\n\n");
                if (ImGui::Button("Yes", ImVec2(120, 0))) {
                    RemoveActiveProfile();
                    ImGui::CloseCurrentPopup();
                }
                ImGui::SameLine();
                if (ImGui::Button("No", ImVec2(120, 0)))
                    ImGui::CloseCurrentPopup();
                ImGui::EndPopup();
            }
            ImGui::SameLine();
            if (ImGui::Button("Rename"))
                RenameActiveProfile(profileName);

            ImGui::TextUnformatted("Online");
            ImGui::InputText("Login##profileLogin", login, sizeof login);
            ImGui::InputText("Pass##profilePass", pass, sizeof pass, ImGuiInputTextFlags_Password);
            // LoginActiveProfile clears pass, so the password has to be typed again for another
            // login.
            if (ImGui::Button("Login"))
                LoginActiveProfile(login, pass);
            ImGui::EndChild();
        }
    }
    Console::EndTab();
}

// Called in each frame with the tab open; an existing scene makes it return, so one scene is added
// and no more.
void ConsoleData::openInsetsTest()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (insetsScene || !game)
        return;
    insetsScene = new InsetsTestScene;
    game->AddScene(insetsScene.Get());
}

// Called in each frame with the tab closed, and does nothing unless the test scene is there. Fixed
// insets are switched off just in that case, which returns the virtual screen to the device's
// values.
void ConsoleData::closeInsetsTest()
{
    if (!insetsScene)
        return;
    if (Kiln::BaseGame* game = Kiln::GetGame()) {
        game->RemoveScene(insetsScene.Get(), true);
        if (Kiln::VirtualScreen* screen = game->GetVirtualScreen())
            screen->fixedInsetsEnabled = false;
    }
    // Dropped even when the game is already gone.
    insetsScene = nullptr;
}

namespace {

// One group of the insets tab: its shown flag and four fields; true when a field changed.
bool insetsGroupFields(const char* name, bool& shown, uint32& left, uint32& top, uint32& right, uint32& bottom)
{
    // The groups use the same field labels, so the group name has to be part of their IDs.
    ImGui::PushID(name);
    ImGui::Checkbox(name, &shown);
    bool edited = false;
    auto field = [&](const char* label, uint32& value) {
        // InputInt works on a signed int, so the value goes through a copy. Negative input becomes
        // 0: typing -5 stores 0 instead of wrapping to a huge unsigned number.
        int v = int(value);
        ImGui::SetNextItemWidth(100);
        if (ImGui::InputInt(label, &v)) {
            value = uint32(v < 0 ? 0 : v);
            edited = true;
        }
    };
    ImGui::Indent(100);
    field("Top", top);
    ImGui::Unindent(100);
    field("Left", left);
    ImGui::SameLine();
    field("Right", right);
    ImGui::Indent(100);
    field("Bottom", bottom);
    ImGui::Unindent(100);
    ImGui::PopID();
    // The checkbox does not count as an edit: showing or hiding a group must not switch on the
    // fixed insets.
    return edited;
}

}  // namespace

void ConsoleData::ScreenInsetsTab()
{
    // Kept, because the scene has to follow the window: it is added while the tab is drawn and
    // removed as soon as it is not.
    const bool open = Console::BeginTab("ScreenInsets", false);
    if (open)
        openInsetsTest();
    else
        closeInsetsTest();
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    if (open && screen && insetsScene) {
        // The fields start from the fixed insets if these are in force, else from what the device
        // reports at this moment.
        Kiln::VirtualScreen::Insets values = screen->fixedInsetsEnabled ? screen->fixedInsets : s3eScreenInsetsGet();
        bool edited = insetsGroupFields("Mandatory", insetsScene->shown[InsetsTestScene::MANDATORY], values.marginLeft,
                                        values.marginTop, values.marginRight, values.marginBottom);
        // Uses |= and not ||, since a short circuit would leave out the later groups in the frame
        // of an edit.
        edited |= insetsGroupFields("Gesture", insetsScene->shown[InsetsTestScene::GESTURE], values.reservedLeft,
                                    values.reservedTop, values.reservedRight, values.reservedBottom);
        edited |= insetsGroupFields("IME (Keyboard)", insetsScene->shown[InsetsTestScene::KEYBOARD], values.inputLeft,
                                    values.inputTop, values.inputRight, values.inputBottom);
        if (edited) {
            // An edit of one field fixes the whole set: the other eleven values are frozen as they
            // were shown in this frame.
            screen->fixedInsets = values;
            screen->fixedInsetsEnabled = true;
        }
        if (ImGui::Checkbox("Enabled", &screen->useSafeInsets))
            screen->dirty = true;
        // The box stands for a maximum margin of 0. Any other value shows as unticked, and
        // unticking sets 1000, not the value from before.
        bool borders = screen->maxMargin == 0.0f;
        if (ImGui::Checkbox("Borders", &borders)) {
            screen->maxMargin = borders ? 0.0f : 1000.0f;
            screen->dirty = true;
        }
        // Unticking shows the device's values again from the next frame on. The fixed set stays
        // stored, so ticking the box brings it back.
        ImGui::Checkbox("Manual", &screen->fixedInsetsEnabled);
        ImGui::Checkbox("DANCE PARTY", &screen->animatedTestInsets);
    }
    Console::EndTab();
}

namespace {

const char* const kCrashInfoKey = "tev-console-test-crash-info";

}  // namespace

uint64_t ConsoleData::SendTestNotification()
{
    // Zeroed first, so fields not set below hold no leftover data.
    s3eFirebaseLocalNotification notification = {};
    notification.m_Title = "Title of local notification!";
    notification.m_Body =
        "You have requested a local notification. Here it is. I hope you are happy with your local notification. "
        "In the unlikely event that you are not happy with your notification, we are happy to inform you that no "
        "refunds are available.";
    notification.m_FireTimeUTC = 0;
    return s3eFirebaseScheduleLocalNotification(notification);
}

void ConsoleData::SoftCrash(const char* info)
{
    // Key and message go before the error, because a report carries the context that was set by
    // the time it is recorded. A null text is sent as an empty one.
    s3eFirebaseSetCustomCrashKey(kCrashInfoKey, info ? info : "");
    s3eFirebaseLogCrashContextMessage("Sending testing soft crash from console");
    s3eFirebaseLogNonFatalError("TEVConsole", "This is a soft crash test");
}

void ConsoleData::HardCrash(const char* info)
{
    // Only the report's context: the application goes on.
    s3eFirebaseSetCustomCrashKey(kCrashInfoKey, info ? info : "");
    s3eFirebaseLogCrashContextMessage("Sending testing hard crash from console");
}

void ConsoleData::FirebaseTab()
{
    if (Console::BeginTab("Firebase", false)) {
        static int badgeNumber = 0;
        static char crashInfo[4095] = {};
        const char* token = s3eFirebaseGetToken();
        ImGui::Text("Token: %s", token ? token : "");
        ImGui::InputInt("Badge number", &badgeNumber, 1, 100);
        ImGui::SameLine();
        if (ImGui::Button("Set"))
            s3eFirebaseSetBadgeNumber(badgeNumber);
        char metadata[4095] = {};
        // One byte less than the buffer, so the last one stays free for the terminator set below,
        // whatever length the call writes.
        int32 length = int32(sizeof metadata - 1);
        // On failure the text is emptied, so nothing half written is shown.
        if (!s3eFirebaseGetLaunchNotificationMetadata(metadata, &length))
            metadata[0] = '\0';
        metadata[sizeof metadata - 1] = '\0';
        // Metadata comes from outside: shown as text.
        ImGui::TextUnformatted("Launch Metadata:");
        ImGui::TextUnformatted(metadata);
        if (ImGui::Button("Send local notification"))
            SendTestNotification();
        ImGui::InputText("Custom crash metadata", crashInfo, sizeof crashInfo);
        if (ImGui::Button("Soft crash"))
            SoftCrash(crashInfo);
        ImGui::SameLine();
        if (ImGui::Button("Hard crash"))
            HardCrash(crashInfo);
    }
    Console::EndTab();
}

// Not called by DrawAll, as the caller has to supply the loader. It may be null: the window then
// opens without content.
void ConsoleData::ComponentsLoaderTabContent(ComponentsLoader* loader)
{
    if (Console::BeginTab("Components Loader", false))
        editor->Content(loader);
    Console::EndTab();
}

}  // namespace TEV
