/*
 * Chooses the name a download is shown under and judges by extension whether opening its file
 * could run code. Both work on the text alone and never look at the disk. The name comes from the
 * path, then the URL, then a fixed text; the judgement trims the path, isolates the last extension
 * and looks it up in the table.
 */
#include "core/downloads/download_names.h"

#include <algorithm>
#include <iterator>

#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace orvel::downloads {
namespace {

// Extensions of files that run code, or hand it to something that does,
// when they are opened.
// clang-format off
constexpr std::string_view kDangerousExtensions[] = {
    "exe", "msi", "msix", "msixbundle", "appx", "appxbundle", "bat", "cmd", "com", "scr", "pif", "cpl", "msc", "lnk",
    "url", "js", "jse", "vbs", "vbe", "wsf", "wsh", "ps1", "psm1", "hta", "jar", "reg", "inf", "dll", "sys",
    "application", "appref-ms", "gadget", "msp", "iso", "img", "vhd", "vhdx", "docm", "xlsm", "pptm", "dotm", "xlam",
    "svg", "html", "htm", "xht", "xhtml", "mht", "mhtml", "chm", "sh", "command", "app", "pkg", "dmg", "deb", "rpm",
    "appimage", "run", "vb", "ws", "wsc", "sct", "ps1xml", "psd1", "psc1", "scf", "library-ms", "search-ms",
    "searchconnector-ms", "settingcontent-ms", "diagcab", "diagpkg", "msu", "mst", "cab", "ocx", "drv", "xll", "xla",
    "ppam", "potm", "ppsm", "sldm", "xltm", "iqy", "slk", "rdp", "website", "theme", "themepack", "jnlp", "xbap",
    "vsix", "py", "pyw", "pyz", "pl", "rb", "one", "mde", "accde", "ade", "adp", "desktop", "bash", "zsh", "csh",
    "ksh", "scpt", "workflow", "action", "terminal", "webloc", "inetloc", "fileloc", "mpkg",
};
// clang-format on
static_assert(std::size(kDangerousExtensions) == 117);

// The last path component, "/" and "\" both counting as separators.
std::string_view last_component(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view name_from_url(std::string_view url) {
  // The query and fragment go first, since they may hold slashes of their own: "dir/f.zip?next=/a"
  // must give "f.zip", not "a".
  url = url.substr(0, url.find_first_of("?#"));
  while (url.ends_with('/')) url.remove_suffix(1);
  // A URL that is only a scheme and host ends up as the host name. Percent escapes are left as
  // they are.
  const std::size_t slash = url.rfind('/');
  return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

}  // namespace

std::string display_name_of_path(std::string_view path, std::string_view url) {
  // A path ending in a separator, or whose last part is only spaces, gives nothing here and the
  // URL is tried.
  const std::string_view from_path = text::trim_unicode_space(last_component(path));
  if (!from_path.empty()) return std::string(from_path);
  const std::string_view from_url = name_from_url(url);
  // A colon marks text that is no file name, such as a host with its port or a URL without slashes
  // like "about:blank".
  if (!from_url.empty() && from_url.find(':') == std::string_view::npos) return std::string(from_url);
  return std::string(kFallbackFileName);
}

bool is_dangerous_file(std::string_view path) {
  while (!path.empty() && (path.back() == '.' || path.back() == ' ')) path.remove_suffix(1);
  if (path.empty()) return false;
  // Only "/" splits here, unlike in last_component; "dir\a.exe" stays whole, and its last dot
  // still gives "exe".
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "..") return false;
  // The last dot decides: "a.pdf.exe" counts as "exe", and "a.exe.pdf" as "pdf".
  const std::size_t dot = name.rfind('.');
  // A name whose only dot comes first, such as ".bash", is a hidden file without an extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view extension = name.substr(dot + 1);
  if (!text::is_valid_utf8(extension)) return false;
  // The table is matched exactly, so its entries must be lower case and without the dot.
  const std::string lower = text::ascii_lower(extension);
  return std::find(std::begin(kDangerousExtensions), std::end(kDangerousExtensions), lower) !=
         std::end(kDangerousExtensions);
}

}  // namespace orvel::downloads
