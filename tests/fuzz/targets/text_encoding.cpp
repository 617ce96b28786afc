// UTF-8 and the text encodings applied to outside text (names, chat, server fields): code
// points walked and cut, case mapped, URL, HTML, hex and Base64 forms made and undone, and
// the login, profile and e-mail patterns matched.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnString.h"

SKELDON_FUZZ_TARGET(text_encoding)
{
    using Kiln::String;
    skeldon::fuzz::Home();
    const String text(reinterpret_cast<const char*>(data), int(size));
    const int count = text.getLengthUTF8();
    text.getSubStringUTF8(count / 3, count / 2);
    text.getSubStringUTF8(count - 1);
    // An invalid byte has no length: the walk steps over it by one.
    for (unsigned long at = 0; at < static_cast<unsigned long>(text.length());) {
        text.codepointAt(at);
        text.alignToCodepointIndex(at + 1);
        const unsigned long next = text.nextCodepointIndex(at);
        at = next > at ? next : at + 1;
    }
    String upper(text);
    upper.toUpperUTF8(true);
    String lower(text);
    lower.toLowerUTF8(true);
    text.GetWithFirstUpperUTF8();
    text.GetWithFirstLowerUTF8();
    String url(text);
    url.URLEncode("-_.~");
    String html(text);
    html.escapeHTML();
    String codes(text);
    codes.replaceHTMLCodes();
    text.containsSpecialCharacters();
    String hex(text);
    hex.hexDecode();
    for (auto alphabet : {String::Standard, String::UrlSafe}) {
        text.Base64Decode(alphabet);
        text.Base64Encode(alphabet).Base64Decode(alphabet);
    }
    text.GetMD5();
    text.LoginMatch();
    text.ProfileMatch();
    text.EmailMatch();
    return 0;
}
