// Bottom floor.
