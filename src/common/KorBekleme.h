#pragma once

// The wait cursor for as long as the guard lives; restored however the work ends, an error
// included.
class TKorBeklemeImleci {
public:
  TKorBeklemeImleci();
  ~TKorBeklemeImleci();
  TKorBeklemeImleci(const TKorBeklemeImleci&) = delete;
  TKorBeklemeImleci& operator=(const TKorBeklemeImleci&) = delete;
};
