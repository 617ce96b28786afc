#include "Kiln/Network/KilnLoginResult.h"

#include "Kiln/KilnLog.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnLoginServer.h"

#include "wirehttp.h"

#include <rapidjson/document.h>

#include <deque>
#include <limits>

namespace Kiln::LoginServer {

namespace {

std::deque<PendingAnnouncement>& pendingQueue()
{
    static std::deque<PendingAnnouncement> queue;
    return queue;
}

// The service answers in JSON. The engine's reader also takes YAML and keeps every scalar
// as text, so a text must pass a strict JSON reading before it counts as an answer; that
// reading also tells the JSON strings from other values. Null for anything else.
Ptr<Config> parseJson(const char* data, size_t size, rapidjson::Document& strict)
{
    // Far beyond any answer of the service; what the transport hands over is bounded already.
    if (!data || size == 0 || size > size_t(std::numeric_limits<int>::max()))
        return nullptr;
    Ptr<Config> tree = Config::LoadFromJsonStringStrict(data, int(size), "LoginServer answer");
    if (!tree)
        return nullptr;
    // Iterative: a hostile nesting depth must not run the stack out.
    strict.Parse<rapidjson::kParseIterativeFlag>(data, size);
    return strict.HasParseError() ? nullptr : tree;
}

Ptr<Config> parseJson(const String& text)
{
    rapidjson::Document strict;
    return parseJson(text.c_str(), size_t(text.length()), strict);
}

void queueAnnouncements(const Config& answer, const String& login, int32_t gameId)
{
    const Config& list = answer["announcements"];
    const Config& extra = answer["announcement_extra"];
    if (list.IsSeq() && answer.HasKey("announcement_extra") && extra.IsSeq()) {
        for (int i = 0; i < list.GetSize(); ++i) {
            PendingAnnouncement pending{login, gameId, list[i].AsString()};
            if (extra.HasMap(i)) {
                const Config& details = extra[i];
                pending.date = details["date"].AsLLInt();
                pending.expireDate = details["expire_date"].AsLLInt();
                pending.banType = details["ban_type"].AsInt();
            }
            PushPendingAnnouncement(pending, false);
        }
    } else if (list.IsSeq()) {
        for (int i = 0; i < list.GetSize(); ++i)
            PushPendingAnnouncement(PendingAnnouncement{login, gameId, list[i].AsString()}, false);
    } else if (list.IsMap()) {
        for (const auto& entry : list.AsMap())
            PushPendingAnnouncement(PendingAnnouncement{login, gameId, entry.second->AsString()}, false);
    }
}

void readUserData(const Config& answer, LoginResult& result)
{
    if (answer.HasKey("server_version"))
        result.connectionParams.serverVersion = answer["server_version"].AsInt();
    struct {
        const char* key;
        int32_t* field;
    } const numbers[] = {{"userid", &result.userId},
                         {"rank", &result.rank},
                         {"rank_score", &result.rankScore},
                         {"score_to_next_rank", &result.scoreToNextRank},
                         {"score_to_prev_rank", &result.scoreToPrevRank}};
    for (const auto& number : numbers)
        if (answer.HasKey(number.key))
            *number.field = answer[number.key].AsInt();
    struct {
        const char* key;
        String* field;
    } const texts[] = {
        {"login", &result.login}, {"avatar", &result.avatar}, {"email", &result.email}, {"sex", &result.sex}};
    for (const auto& text : texts)
        if (answer.HasKey(text.key))
            *text.field = answer[text.key].AsString();
    if (answer.HasKey("color"))
        result.color = Utils::GetStrAsColor(answer["color"].AsString());
    if (answer.HasKey("top_percents"))
        result.topPercents = answer["top_percents"].AsFloat();
    if (answer.HasKey("custom_data")) {
        const Ptr<Config> custom = parseJson(answer["custom_data"].AsString());
        if (custom && custom->IsMap())
            result.customData = Ptr<ConfigMapping>(custom->AsMapping());
    }
    if (answer.HasMap("ext_accounts"))
        result.extAccounts = Ptr<ConfigMapping>(answer.AsMapping()->GetValue("ext_accounts")->AsMapping());
}

void readLogin(const Config& answer, const rapidjson::Document& strict, LoginResult& result)
{
    LoginResult::ConnectionParams& params = result.connectionParams;
    if (answer.HasKey("db_version"))
        params.dbVersion = answer["db_version"].AsInt();
    params.serverVersion = answer["server_version"].AsInt();
    const rapidjson::Value* endpoints = nullptr;
    if (strict.IsObject())
        if (const auto member = strict.FindMember("endpoints"); member != strict.MemberEnd() && member->value.IsArray())
            endpoints = &member->value;
    if (endpoints) {
        for (const rapidjson::Value& endpoint : endpoints->GetArray())
            if (endpoint.IsString())
                params.endpoints.push_back(String(endpoint.GetString()));
    } else if (answer.HasScalar("endpoint")) {
        params.endpoints.push_back(answer["endpoint"].AsString());
    }
    if (params.endpoints.empty()) {
        result.status = STATUS_INVALID_RESPONSE;
        return;
    }
    if (answer.HasKey("client_changed"))
        params.clientChanged = answer["client_changed"].AsBool();
    if (answer.HasKey("token_client"))
        result.clientToken = answer["token_client"].AsString();
    if (answer.HasKey("last_ack_msg"))
        params.lastAckMsg = answer["last_ack_msg"].AsInt() & 0xffff;
    readUserData(answer, result);
}

ResponseStatus statusOfClientError(int httpStatus)
{
    static const struct {
        int httpStatus;
        ResponseStatus status;
    } kCodes[] = {{300, STATUS_MULTIPLE_CHOICES},
                  {400, STATUS_WRONG_LOGIN},
                  {401, STATUS_WRONG_PASSWORD},
                  {402, STATUS_OK_CONDITIONAL},
                  {404, STATUS_INVALID_TOKEN},
                  {405, STATUS_LOGIN_TAKEN},
                  {406, STATUS_EMAIL_TAKEN},
                  {407, STATUS_NO_SERVER},
                  {408, STATUS_408},
                  {409, STATUS_409},
                  {410, STATUS_410},
                  {411, STATUS_INVALID_GPG_USER},
                  {412, STATUS_GPG_NEEDS_LOGIN},
                  {413, STATUS_TOO_MANY_LOGINS},
                  {429, STATUS_OVERLOADED}};
    for (const auto& code : kCodes)
        if (code.httpStatus == httpStatus)
            return code.status;
    return STATUS_UNKNOWN_ERROR;
}

void readLists(int httpStatus, const Config* answer, LoginResult& result)
{
    const bool list = answer && answer->IsSeq();
    const int count = list ? answer->GetSize() : 0;
    switch (httpStatus) {
    case 201:
        result.status = STATUS_ACCOUNTS;
        for (int i = 0; i < count; ++i) {
            const Config& item = (*answer)[i];
            if (item.IsMap() && !item["login"].AsString().isEmpty())
                result.accounts.push_back(
                    Account{item["login"].AsString(), item["secured"].AsBool(), item["avatar"].AsString(), {}});
        }
        break;
    case 202:
        result.status = STATUS_ANNOUNCEMENTS;
        for (int i = 0; i < count; ++i) {
            const Config& item = (*answer)[i];
            if (item.IsMap() && !item["text"].AsString().isEmpty())
                result.announcements.push_back(Announcement{item["text"].AsString(), item["date"].AsLLInt(),
                                                            item["expire_date"].AsLLInt(), item["ban_type"].AsInt()});
        }
        break;
    default:
        result.status = STATUS_LANGUAGES;
        for (int i = 0; i < count; ++i)
            if (const int32_t id = (*answer)[i].AsInt(); id > 0)
                result.languageIds.push_back(id);
        break;
    }
}

}  // namespace

LoginResult ParseLoginResponse(int httpStatus, const char* body, size_t size, const String& login, int32_t gameId)
{
    LoginResult result;
    rapidjson::Document strict;
    Ptr<Config> answer;
    if (httpStatus == 200) {
        if (!body || size < kConnectionTokenSize) {
            result.status = STATUS_INVALID_RESPONSE;
            return result;
        }
        answer = parseJson(body + kConnectionTokenSize, size - kConnectionTokenSize, strict);
        if (!answer) {
            result.status = STATUS_INVALID_RESPONSE;
            return result;
        }
        result.connectionParams.connectionToken = String(body, int(kConnectionTokenSize));
    } else {
        answer = parseJson(body, size, strict);
    }
    if (answer && answer->HasKey("announcements"))
        queueAnnouncements(*answer, login, gameId);

    if (httpStatus == 200) {
        result.status = STATUS_OK;
        readLogin(*answer, strict, result);
    } else if (httpStatus >= 201 && httpStatus <= 203) {
        readLists(httpStatus, answer.Get(), result);
    } else if (httpStatus >= 300 && httpStatus <= 429) {
        result.status = statusOfClientError(httpStatus);
        if (result.status == STATUS_OK_CONDITIONAL) {
            if (answer)
                readUserData(*answer, result);
            else
                result.status = STATUS_INVALID_RESPONSE;
        } else if (result.status == STATUS_LOGIN_TAKEN && answer && answer->HasSeq("alternatives")) {
            const Config& alternatives = (*answer)["alternatives"];
            for (int i = 0; i < alternatives.GetSize(); ++i)
                if (String name = alternatives[i].AsString(); !name.isEmpty())
                    result.alternatives.push_back(name);
        }
    } else if (httpStatus >= 500 && httpStatus <= 599) {
        result.status = STATUS_SERVER_ERROR;
    } else {
        result.status = STATUS_UNKNOWN_ERROR;
    }
    return result;
}

LoginResult ResultOfAttempt(int32_t state, int32_t httpStatus, const char* body, size_t size, const String& errorText,
                            const String& login, int32_t gameId, int32_t loginServerIndex)
{
    int32_t status = state == COMPLETE_SUCCESS ? httpStatus : -1;
    String error = state == COMPLETE_ERROR ? errorText : String();
    if (debugForceError > 0) {
        status = debugForceError;
        error = String();
    } else if (debugForceError < 0) {
        status = -1;
        error = String::Format("DebugForceError(%d)", debugForceError);
    }
    LoginResult result;
    if (status > 0) {
        result = ParseLoginResponse(status, body, size, login, gameId);
    } else {
        result.status = STATUS_TRANSPORT_ERROR;
        result.errorText = error;
    }
    result.loginServerIndex = loginServerIndex;
    result.gameId = gameId;
    return result;
}

bool PollAttempt(const ::HttpRequest* request, int32_t requestId, int32_t& lastState, const String& login,
                 int32_t gameId, int32_t loginServerIndex, LoginResult& result)
{
    if (!request)
        return false;
    const int32_t state = tevhttp_request_state(request);
    if (state == lastState)
        return false;
    lastState = state;
    const String category = String::Wrap("LoginServer");
    const char* const error = tevhttp_request_get_error(request);
    const int32_t httpStatus = tevhttp_request_http_status(request);
    switch (state) {
    case COMPLETE_ERROR:
        LogInfo(category, String::Format("[%d] ERROR %s", requestId, error ? error : ""));
        break;
    case INITIALIZING:
        LogInfo(category, String::Format("[%d] INITIALIZING", requestId));
        return false;
    case EXECUTING:
        LogInfo(category, String::Format("[%d] executing", requestId));
        return false;
    case DOWNLOADING:
        LogInfo(category, String::Format("[%d] downloading", requestId));
        return false;
    case COMPLETE_SUCCESS:
        LogInfo(category, String::Format("[%d] SUCCESS %d", requestId, httpStatus));
        break;
    default:
        return false;
    }
    const bool answered = state == COMPLETE_SUCCESS;
    const uint8_t* const body = answered ? tevhttp_request_get_response_body(request) : nullptr;
    const size_t size = answered ? tevhttp_request_get_response_body_size(request) : 0;
    result = ResultOfAttempt(state, httpStatus, reinterpret_cast<const char*>(body), body ? size : 0,
                             String(error ? error : ""), login, gameId, loginServerIndex);
    return true;
}

void PushPendingAnnouncement(const PendingAnnouncement& announcement, bool toFront)
{
    if (toFront)
        pendingQueue().push_front(announcement);
    else
        pendingQueue().push_back(announcement);
}

PendingAnnouncement PopPendingAnnouncement()
{
    std::deque<PendingAnnouncement>& queue = pendingQueue();
    if (queue.empty())
        return PendingAnnouncement();
    PendingAnnouncement front = std::move(queue.front());
    queue.pop_front();
    return front;
}

const PendingAnnouncement& PeekPendingAnnouncement()
{
    static const PendingAnnouncement empty;
    return pendingQueue().empty() ? empty : pendingQueue().front();
}

bool HasPendingAnnouncement()
{
    return !pendingQueue().empty();
}

}  // namespace Kiln::LoginServer
