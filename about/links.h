#pragma once
// The about window's link targets. Each is handed to the desktop's web
// handler as it stands.
namespace yy::links {

inline constexpr const char* StudioPageAddress = "https://youyou-music.example.org/studio/";
inline constexpr const char* UpdatePageAddress = "https://youyou-music.example.org/releases/";
inline constexpr const char* ReferralPageAddress1 = "https://friends.example.org/pages/ptp.php?refid=youyou";
inline constexpr const char* ReferralPageAddress2 = "https://partners.example.net/pages/ptp.php?refid=youyou";
inline constexpr const char* MoneyPageAddress = "https://youyou-music.example.org/blog/";
inline constexpr const char* ContactPageAddress = "https://youyou-music.example.org/contact/";

}  // namespace yy::links
