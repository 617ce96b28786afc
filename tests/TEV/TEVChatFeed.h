// The chat server's answers and pushes as the chat provider reads them off the wire, for
// tests that need chat groups and messages in place: each call builds the message and hands
// it to the provider's message handler.
#ifndef TEV_CHAT_FEED_H
#define TEV_CHAT_FEED_H

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatCommunicationMessages.h"

#include <vector>

namespace TEV::test {

inline NetChatMessage ChatLine(int id, int author, const char* login, const char* text)
{
    NetChatMessage m;
    m.messageID = id;
    m.authorID = author;
    m.login = login;
    m.text = text;
    return m;
}

inline NewChatMessagesInfoResponse::GroupInfo SessionGroupInfo(Kiln::SessionId session, int groupId, int unseen = 0)
{
    NewChatMessagesInfoResponse::GroupInfo info;
    info.groupID = groupId;
    info.groupName = AskChatMessagesMsg::GetSessionChatGroupName(session);
    info.sessionID = session;
    info.unseenMsgsCnt = unseen;
    return info;
}

inline void FeedGroups(ChatCommunicationData& chat, const std::vector<NewChatMessagesInfoResponse::GroupInfo>& groups)
{
    NewChatMessagesInfoResponse answer;
    answer.groups = groups;
    chat.ProcessNetMessage(answer);
}

// A groups answer with the one group of a session; the group as the provider keeps it.
inline Ptr<ChatGroup> FeedSessionGroup(ChatCommunicationData& chat, Kiln::SessionId session, int groupId,
                                       int unseen = 0)
{
    FeedGroups(chat, {SessionGroupInfo(session, groupId, unseen)});
    return chat.GetChatGroup(groupId);
}

// A page of a session group's messages.
inline void FeedSessionPage(ChatCommunicationData& chat, Kiln::SessionId session, int groupId,
                            const std::vector<NetChatMessage>& page, int lastSeen = -1)
{
    ChatMessagesResponse answer;
    answer.SetSessionId(session);
    answer.groupId = groupId;
    answer.groupName = AskChatMessagesMsg::GetSessionChatGroupName(session);
    answer.lastSeenMsgId = lastSeen;
    answer.totalMessagesCount = int(page.size());
    answer.SetMessages(page);
    chat.ProcessNetMessage(answer);
}

inline void FeedPush(ChatCommunicationData& chat, int groupId, const NetChatMessage& message)
{
    ChatMessageReceiveMsg push;
    push.groupId = groupId;
    push.chatMessage = message;
    chat.ProcessNetMessage(push);
}

}  // namespace TEV::test

#endif
