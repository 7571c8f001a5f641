#pragma once

namespace ads {
// The local stand-in for the advertising client library; filled by the rewarded-ads work.
}  // namespace ads
