// Gives this translation unit one definition: a global int set to zero.
int camadas_vazio = 0;
