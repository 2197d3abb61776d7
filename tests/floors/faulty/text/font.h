// Shares a floor with map.
