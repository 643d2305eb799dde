#pragma once

// Short scripts the view operations run in a page.

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvel::win {

// Empties the page origin's local and session storage and expires every
// cookie its script can see (at path "/" only).
inline constexpr std::string_view kClearStorageScript =
    "try{localStorage.clear();sessionStorage.clear();document.cookie.split(';').forEach(c=>{document.cookie=c."
    "replace(/=.*/,'=;expires=Thu, 01 Jan 1970 00:00:00 GMT;path=/')})}catch(e){}";

inline constexpr std::string_view kClearSelectionScript = "try{window.getSelection().removeAllRanges()}catch(e){}";

// Counts the lower-cased query (a JSON string in place of {}) in the
// lower-cased visible text of the main document, without overlaps, up to 1000.
inline constexpr std::string_view kFindCountScript =
    "(()=>{const t=((document.body&&document.body.innerText)||'').toLowerCase();const q={};let n=0,i=0;while(q&&(i="
    "t.indexOf(q,i))!==-1){n++;i+=q.length;if(n>=1000)break}return n})()";

// Tells the page helper the view's address moved, so that what it knows
// of the page (whether it reads as an article) is worked out again.
inline constexpr std::string_view kAddressMovedScript = "window.__orvelAddressMoved&&window.__orvelAddressMoved()";

// The icon a loaded page declares, as one absolute address: the link
// elements whose rel holds the word "icon" or is "apple-touch-icon", less
// SVG ones, the one whose declared size is nearest 32 (none counts as 16;
// the first of equals); the origin's /favicon.ico when there is none.
inline constexpr std::string_view kFaviconPickerScript =
    "(()=>{const l=[];for(const e of document.querySelectorAll('link[rel]')){const r=e.getAttribute('rel');if(!r."
    "toLowerCase().split(/\\s+/).includes('icon')&&r!=='apple-touch-icon')continue;const h=e.href,t=(e.type||'')."
    "toLowerCase();if(!h||t.includes('svg')||/\\.svg(\\?|$)/i.test(h))continue;const s=parseInt(((e.getAttribute("
    "'sizes')||'').trim().split(/\\s+/)[0]||'').split(/x/i)[0],10);l.push({h,s:s>0?s:16})}l.sort((a,b)=>Math.abs(a.s-"
    "32)-Math.abs(b.s-32));return l.length?l[0].h:location.origin+'/favicon.ico'})()";

// The page helper's media entry point: the action (a JSON string) and a number.
inline constexpr std::string_view kMediaCallScript = "window.__orvelMedia && window.__orvelMedia({}, {})";

inline constexpr std::string_view kMuteMediaScript = "document.querySelectorAll('video,audio').forEach(m=>m.muted={})";

// The script with each "{}" in turn replaced by the next value; the scripts'
// own braces never form "{}".
inline std::string fill_script(std::string_view script, std::initializer_list<std::string_view> values) {
  std::string out;
  for (std::string_view value : values) {
    const size_t at = script.find("{}");
    if (at == std::string_view::npos) break;
    out.append(script.substr(0, at)).append(value);
    script.remove_prefix(at + 2);
  }
  return out.append(script);
}

}  // namespace orvel::win
