# The headers' comments as Doxygen reads documentation: the comment that
# opens a header describes the file, a line comment before a declaration
# documents it, one after a member documents that member; section rulers
# (// --- Name ---) stay plain.
1s|^// \(.*\)|/// \\file\n/// \1|
/^ *\/\/ ---/b
s|^\( *\)// |\1/// |
s|\([;,{]\) \{1,\}// |\1 ///< |
