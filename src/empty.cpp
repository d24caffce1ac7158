// Keeps a library buildable before its first source exists.
